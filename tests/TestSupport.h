/*
 * Test helpers shared by the test suites. TByteBuilder lays out tagged little-endian fields and
 * package header bytes in a byte vector; each call returns the builder, so a fixture reads in file
 * order, and Get gives the bytes built so far. The free functions find test data and read or write
 * whole files. TTempFolder gives each test its own folder and removes it afterwards.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace vq::test {

using TBytes = std::vector<std::uint8_t>;

// Builds byte fixtures the way the formats lay them out: little-endian, nothing implicit.
class TByteBuilder {
public:
    TByteBuilder& Bytes(std::initializer_list<std::uint8_t> bytes) {
        FBytes.insert(FBytes.end(), bytes);
        return *this;
    }
    TByteBuilder& Bytes(const TBytes& bytes) {
        FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    TByteBuilder& Text(const std::string& text) {
        FBytes.insert(FBytes.end(), text.begin(), text.end());
        return *this;
    }
    // Bytes are appended low byte first, so Int32(0x01020304) appends 04 03 02 01. A negative
    // value goes through uint32, so -1 appends FF FF FF FF.
    TByteBuilder& Int32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            FBytes.push_back(
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Every field starts with a four-byte tag and one type byte. EndMarker is tag -1 with type 0.
    TByteBuilder& Header(std::int32_t tag, std::uint8_t type) {
        Int32(tag);
        FBytes.push_back(type);
        return *this;
    }
    TByteBuilder& EndMarker() { return Header(-1, 0); }
    // Type 7 strings carry a four-byte length and then their bytes, with no terminator. For
    // example, String(2, "ab") appends 02 00 00 00 07 02 00 00 00 61 62.
    TByteBuilder& String(std::int32_t tag, const std::string& value) {
        Header(tag, 7);
        Int32(static_cast<std::int32_t>(value.size()));
        return Text(value);
    }
    // Type 4 holds a four-byte integer. Type 1, in Boolean, holds a single byte of 0 or 1.
    TByteBuilder& Integer(std::int32_t tag, std::int32_t value) {
        Header(tag, 4);
        return Int32(value);
    }
    TByteBuilder& Boolean(std::int32_t tag, bool value) {
        Header(tag, 1);
        FBytes.push_back(value ? 1 : 0);
        return *this;
    }
    // Pads with zeros up to size bytes.
    TByteBuilder& PadTo(std::size_t size) {
        // The builder never shrinks, so one already longer than size is left as it is.
        if (FBytes.size() < size)
            FBytes.resize(size, 0);
        return *this;
    }
    // Sets the package offset field at 136.
    TByteBuilder& OffsetField(std::uint32_t value) {
        // The field occupies bytes 136 to 139, so the vector is padded to 140 first. Bytes already
        // at those places are overwritten, not shifted.
        PadTo(140);
        for (int i = 0; i < 4; ++i)
            FBytes[136 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return *this;
    }
    std::size_t Size() const { return FBytes.size(); }
    const TBytes& Get() const { return FBytes; }

private:
    TBytes FBytes;
};

inline std::string TestDataPath(const std::string& name) {
    // VQ_TEST_DATA overrides the folder. Without it the path is relative to the working directory,
    // for example "tests/data/x.bin".
    const char* folder = std::getenv("VQ_TEST_DATA");
    return std::string(folder ? folder : "tests/data") + "/" + name;
}

inline TBytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads to the end of the file. A file that cannot be opened yields an empty vector.
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const TBytes& bytes) {
    // Parent folders are created first, so a fixture can be written at any depth.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder for one test, removed with everything in it afterwards.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vqtest-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why the pattern is kept in a writable
        // string.
        FPath = ::mkdtemp(pattern.data());
    }
    ~TTempFolder() {
        std::error_code ignored;
        // Owner permissions are added back first, so the folder can still be emptied after a test
        // removed its write permission. Errors are ignored so the destructor never throws.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::string operator/(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

} // namespace vq::test
