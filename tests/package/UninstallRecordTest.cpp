/*
 * Tests the uninstall record. TVqInstall::SaveUninstallRecord appends it to a file holding a copy
 * of the program part, and TVqUninstall::LoadFromStream reads it back. WriteRecord and ReadRecord
 * wrap the two directions over memory streams. SetProduct fills the product fields the record
 * carries.
 */
#include "package/VqClasses.h"
#include "platform/Errors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using test::TBytes;

// This is the size of the fake program part; the record starts right after it.
constexpr std::size_t ProgramSize = 300;

// Writes the record the way the uninstaller's creation does: after a copy of the program part.
TBytes WriteRecord(TVqInstall& install) {
    TMemoryStream file(TBytes(ProgramSize, 0x4D));
    file.Seek(0, TSeekOrigin::soEnd);
    install.SaveUninstallRecord(file);
    return file.Bytes();
}

std::unique_ptr<TVqUninstall> ReadRecord(const TBytes& bytes) {
    auto record = std::make_unique<TVqUninstall>();
    TMemoryStream stream(bytes);
    record->LoadFromStream(stream);
    return record;
}

void SetProduct(TVqInstall& install) {
    install.Clear();
    install.ShowBranding = false;
    install.ProgramName = "Alpha";
    install.VersionMajor = 3;
    install.VersionMinor = 4;
    install.VersionBuild = 5;
    install.VersionRelease = 6;
    install.Publisher = "Example Ltd";
    install.Website = "www.example.com";
    install.Address = "1 Road";
    install.ContactName = "Ann";
    install.Email = "a@example.com";
}

// Items are split by kind into Folders and Files, each keeping its order. The bytes 0xE9 and 0xFF
// in the last path come back unchanged.
TEST(UninstallRecord, RoundTripsTheProductAndTheItemsInOrder) {
    TVqInstall install;
    SetProduct(install);
    install.Banner->LoadFromBytes(test::ReadFileBytes(test::TestDataPath("small.jpg")));
    install.UninstallItems = {{"C:\\Program Files\\Alpha", FolderItem},
                              {"C:\\ProgramData\\Start Menu\\Alpha", FolderItem},
                              {"C:\\MT4\\A.ex4", FileItem},
                              {"C:\\extra", FolderItem},
                              {"C:\\Caf\xe9\\\xff.lnk", FileItem}};
    const TBytes bytes = WriteRecord(install);
    const auto record = ReadRecord(bytes);
    EXPECT_FALSE(record->ShowBranding);
    EXPECT_EQ(record->ProgramName, "Alpha");
    EXPECT_EQ(std::tie(record->VersionMajor, record->VersionMinor, record->VersionBuild,
                       record->VersionRelease),
              std::make_tuple(3, 4, 5, 6));
    EXPECT_EQ(record->Publisher, "Example Ltd");
    EXPECT_EQ(record->Website, "www.example.com");
    EXPECT_EQ(record->Address, "1 Road");
    EXPECT_EQ(record->ContactName, "Ann");
    EXPECT_EQ(record->Email, "a@example.com");
    EXPECT_EQ(record->Banner->Bytes(), install.Banner->Bytes());
    EXPECT_EQ(record->Folders,
              (std::vector<std::string>{"C:\\Program Files\\Alpha",
                                        "C:\\ProgramData\\Start Menu\\Alpha", "C:\\extra"}));
    EXPECT_EQ(record->Files, (std::vector<std::string>{"C:\\MT4\\A.ex4", "C:\\Caf\xe9\\\xff.lnk"}));
}

// The save writes the record's start, 300, into the offset field at 136 inside the program part,
// and the record begins with the magic VQUN.
TEST(UninstallRecord, StoresItsStartInTheOffsetField) {
    TVqInstall install;
    SetProduct(install);
    const TBytes bytes = WriteRecord(install);
    EXPECT_EQ(bytes[136] | bytes[137] << 8 | bytes[138] << 16 | bytes[139] << 24,
              static_cast<int>(ProgramSize));
    EXPECT_EQ(std::string(bytes.begin() + ProgramSize, bytes.begin() + ProgramSize + 4), "VQUN");
}

// Tag 11 holds the e-mail, whose encoded length is 4 * ((13 + 2) / 3) = 20. The header (5 bytes)
// and the count (4) add 9. Tag 11 starting 29 bytes from the end means nothing follows it: an
// empty banner and no items add no tags and no end marker.
TEST(UninstallRecord, EmptyBannerAndNoItemsEndAfterTagEleven) {
    TVqInstall install;
    SetProduct(install);
    const TBytes bytes = WriteRecord(install);
    const std::string email = "a@example.com";
    const std::size_t encodedEmail = 4 * ((email.size() + 2) / 3);
    // The last tag is 11: its header and count stand right before the encoded e-mail.
    const std::size_t tagStart = bytes.size() - encodedEmail - 9;
    EXPECT_EQ(bytes[tagStart], 11);
    EXPECT_EQ(bytes[tagStart + 4], 7);
    const auto record = ReadRecord(bytes);
    EXPECT_TRUE(record->Banner->Empty());
    EXPECT_TRUE(record->Files.empty());
    EXPECT_TRUE(record->Folders.empty());
}

// With the magic changed to VQIN the loader does not take the file as a record, and the defaults
// remain.
TEST(UninstallRecord, AnInstallPackageIsNotARecord) {
    TVqInstall install;
    SetProduct(install);
    TBytes bytes = WriteRecord(install);
    bytes[ProgramSize + 3] = 'N';
    bytes[ProgramSize + 2] = 'I';
    const auto record = ReadRecord(bytes);
    EXPECT_EQ(record->ProgramName, "");
    EXPECT_EQ(record->VersionMajor, 1);
}

// The cap of 320 bytes is by position, so after 300 program bytes only 20 remain for the record.
class TFullDisk : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    std::int64_t Write(const void* buffer, std::int64_t count) override {
        const std::int64_t n = std::min<std::int64_t>(count, 320 - GetPosition());
        return n > 0 ? TMemoryStream::Write(buffer, n) : 0;
    }
};

TEST(UninstallRecord, AFullDiskRaisesTheWriteError) {
    TVqInstall install;
    SetProduct(install);
    TFullDisk file(TBytes(ProgramSize, 0));
    file.Seek(0, TSeekOrigin::soEnd);
    try {
        install.SaveUninstallRecord(file);
        FAIL() << "no exception";
    } catch (const EWriteError& e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
}

} // namespace
} // namespace vq
