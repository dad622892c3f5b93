/*
 * Tests loading and writing of install packages. Installer builds a file whose offset field points
 * at PackageAt, where the magic and a tag sequence follow. Loaded feeds such bytes to
 * TVqInstall::LoadFromStream, and the Expect helpers compare the fields that result. TByteBuilder
 * assembles the tags, so each test controls their order, repetition, unknown entries and
 * truncation. The last test runs WriteInstaller over a stub, reloads its output and decrypts each
 * file's stored bytes with CryptStream.
 */
#include "package/EncDec.h"
#include "package/LbProc.h"
#include "package/PackageWriter.h"
#include "package/SubStreams.h"
#include "package/VqClasses.h"
#include "platform/Errors.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using test::TByteBuilder;
using test::TBytes;

// Start of the package in the test files. The offset field written by Installer holds this value,
// and the bytes before it stand in for the program part.
constexpr std::uint32_t PackageAt = 200;

// A file with a program part of PackageAt bytes and the given tags after the magic.
TBytes Installer(const TByteBuilder& tags, const char (&magic)[5] = "VQIN") {
    // The offset field comes first, so PadTo fills the rest of the program part up to PackageAt.
    // The magic then lands exactly where the field points, and the tags follow with no further
    // framing.
    return TByteBuilder()
        .OffsetField(PackageAt)
        .PadTo(PackageAt)
        .Text(magic)
        .Bytes(tags.Get())
        .Get();
}

std::unique_ptr<TVqInstall> Loaded(const TBytes& bytes) {
    auto package = std::make_unique<TVqInstall>();
    TMemoryStream stream(bytes);
    package->LoadFromStream(stream);
    return package;
}

void ExpectDefaults(const TVqInstall& package) {
    EXPECT_TRUE(package.ShowBranding);
    EXPECT_EQ(package.ProgramName, "");
    EXPECT_EQ(package.VersionMajor, 1);
    EXPECT_EQ(package.VersionMinor, 0);
    EXPECT_EQ(package.VersionBuild, 0);
    EXPECT_EQ(package.VersionRelease, 0);
    EXPECT_TRUE(package.Banner->Empty());
    EXPECT_TRUE(package.Files.empty());
    EXPECT_EQ(package.LicenseText, "");
    EXPECT_EQ(package.Key, TContentKey{});
}

TEST(InstallPackageLoad, MagicAndEndMarkerOnlyGiveTheDefaults) {
    ExpectDefaults(*Loaded(Installer(TByteBuilder().EndMarker())));
}

// None of these inputs is an install package. The first has the uninstall magic, the second names
// an offset beyond its data, and the third is too short to hold the offset field, which ends at
// byte 140. Each input leaves the defaults and none throws.
TEST(InstallPackageLoad, NoPackageLeavesTheDefaultsWithoutError) {
    ExpectDefaults(*Loaded(Installer(TByteBuilder().EndMarker(), "VQUN")));
    ExpectDefaults(*Loaded(TByteBuilder().OffsetField(5000).Get()));
    ExpectDefaults(*Loaded(TBytes(100)));
}

// Sets tags 1 to 14 and 16, each to a value other than its default; ShowBranding is false because
// its default is true. Tag 15 is left out here and serves as an unknown tag further down.
TByteBuilder ProductTags() {
    return TByteBuilder()
        .Boolean(1, false)
        .String(2, EncodeText("Alpha"))
        .Integer(3, 2)
        .Integer(4, 1)
        .Integer(5, 7)
        .Integer(6, 9)
        .String(7, EncodeText("Example Ltd"))
        .String(8, EncodeText("www.example.com"))
        .String(9, EncodeText("1 Road"))
        .String(10, EncodeText("Ann"))
        .String(11, EncodeText("a@example.com"))
        .String(12, EncodeText("{\\rtf1 licence}"))
        .String(13, EncodeText("info"))
        .String(14, EncodeText("news"))
        .String(16, EncodeText("11 10"));
}

void ExpectProduct(const TVqInstall& p) {
    EXPECT_FALSE(p.ShowBranding);
    EXPECT_EQ(p.ProgramName, "Alpha");
    EXPECT_EQ(std::tie(p.VersionMajor, p.VersionMinor, p.VersionBuild, p.VersionRelease),
              std::make_tuple(2, 1, 7, 9));
    EXPECT_EQ(p.Publisher, "Example Ltd");
    EXPECT_EQ(p.Website, "www.example.com");
    EXPECT_EQ(p.Address, "1 Road");
    EXPECT_EQ(p.ContactName, "Ann");
    EXPECT_EQ(p.Email, "a@example.com");
    EXPECT_EQ(p.LicenseText, "{\\rtf1 licence}");
    EXPECT_EQ(p.InfoText, "info");
    EXPECT_EQ(p.NewsText, "news");
    EXPECT_EQ(p.ExpertSettings, "11 10");
}

TEST(InstallPackageLoad, ReadsEveryProductField) {
    ExpectProduct(*Loaded(Installer(ProductTags().EndMarker())));
}

// The loader picks the field by tag id, not by position, so the reversed order must give the same
// product.
TEST(InstallPackageLoad, TagsInDescendingOrderLoadTheSame) {
    const auto tags = TByteBuilder()
                          .String(16, EncodeText("11 10"))
                          .String(14, EncodeText("news"))
                          .String(13, EncodeText("info"))
                          .String(12, EncodeText("{\\rtf1 licence}"))
                          .String(11, EncodeText("a@example.com"))
                          .String(10, EncodeText("Ann"))
                          .String(9, EncodeText("1 Road"))
                          .String(8, EncodeText("www.example.com"))
                          .String(7, EncodeText("Example Ltd"))
                          .Integer(6, 9)
                          .Integer(5, 7)
                          .Integer(4, 1)
                          .Integer(3, 2)
                          .String(2, EncodeText("Alpha"))
                          .Boolean(1, false)
                          .EndMarker();
    ExpectProduct(*Loaded(Installer(tags)));
}

// A repeated tag is not an error; each occurrence overwrites the field, so the last one wins.
TEST(InstallPackageLoad, ALaterValueReplacesAnEarlierOne) {
    const auto p = Loaded(Installer(
        TByteBuilder().String(2, EncodeText("First")).String(2, EncodeText("Second")).EndMarker()));
    EXPECT_EQ(p->ProgramName, "Second");
}

// Builds one file entry as a group (type code 0) closed by its own end marker. Tags 2 and 3 carry
// the low and high halves of CreationTime, and tags 4 and 5 do the same for LastWriteTime. The
// extra tags go between the two pairs, so a test can check that anything inserted there leaves the
// later fields intact.
TByteBuilder FileEntry(const TByteBuilder& extra = TByteBuilder()) {
    return TByteBuilder()
        .Header(20, 0)
        .String(1, EncodeText("{metatrader}\\MQL4\\Experts\\A.ex4"))
        .Integer(2, 0x11111111)
        .Integer(3, 0x01D00000)
        .Bytes(extra.Get())
        .Integer(4, static_cast<std::int32_t>(0x89ABCDEF))
        .Integer(5, 0x01D70000)
        .Integer(7, 48)
        .Integer(8, 4096)
        .EndMarker();
}

// The halves combine as high << 32 | low, so 0x01D00000 and 0x11111111 give 0x01D0000011111111.
// The low half 0x89ABCDEF is negative as an int32, yet it appears unchanged in the low 32 bits and
// is not sign-extended into the high half.
TEST(InstallPackageLoad, ReadsFileEntriesWithTheirTimeHalves) {
    const auto p = Loaded(Installer(TByteBuilder()
                                        .Bytes(FileEntry().Get())
                                        .Bytes(FileEntry(TByteBuilder()
                                                             .String(6, EncodeText("Alpha"))
                                                             .Boolean(9, true)
                                                             .Boolean(10, true))
                                                   .Get())
                                        .EndMarker()));
    ASSERT_EQ(p->Files.size(), 2u);
    const TVqInstallFile& plain = *p->Files[0];
    EXPECT_EQ(plain.TargetPath, "{metatrader}\\MQL4\\Experts\\A.ex4");
    EXPECT_EQ(plain.CreationTime, 0x01D0000011111111ULL);
    EXPECT_EQ(plain.LastWriteTime, 0x01D7000089ABCDEFULL);
    EXPECT_EQ(plain.Size, 48);
    EXPECT_EQ(plain.Offset, 4096);
    // Only the second entry carries tags 6, 9 and 10. The first shows that missing tags give an
    // empty name and false flags.
    EXPECT_EQ(plain.ShortcutName, "");
    EXPECT_FALSE(plain.OnlyIfNewer);
    EXPECT_FALSE(plain.KeepOnUninstall);
    EXPECT_EQ(p->Files[1]->ShortcutName, "Alpha");
    EXPECT_TRUE(p->Files[1]->OnlyIfNewer);
    EXPECT_TRUE(p->Files[1]->KeepOnUninstall);
}

class UnknownTags : public testing::TestWithParam<std::uint8_t> {};

// Writes a header and then a value of the size the type code implies. Code 0 gets a group holding
// an integer and a nested group, each closed by an end marker. Codes 1 and 2 get one byte, 3 gets
// two, 4 and 5 get four, and 6 gets eight. Any other code gets a count of 3 and three bytes.
TByteBuilder UnknownValue(std::int32_t tag, std::uint8_t type) {
    TByteBuilder b;
    b.Header(tag, type);
    switch (type) {
    case 0:
        return b.Integer(1, 5).Header(3, 0).String(2, "x").EndMarker().EndMarker();
    case 1:
    case 2:
        return b.Bytes({1});
    case 3:
        return b.Bytes({1, 2});
    case 4:
    case 5:
        return b.Int32(3);
    case 6:
        return b.Int32(1).Int32(2);
    default:
        return b.Int32(3).Text("abc");
    }
}

// Unknown values sit at the front, inside the file entry before LastWriteTime, and between the
// entry and tag 3. Tag 0 is no product tag here, so it is skipped too. The fields read after each
// one show that skipping consumed exactly that value.
TEST_P(UnknownTags, AreSkippedAtTopLevelAndInsideFileEntries) {
    const std::uint8_t type = GetParam();
    const auto p = Loaded(Installer(TByteBuilder()
                                        .Bytes(UnknownValue(15, type).Get())
                                        .String(2, EncodeText("Alpha"))
                                        .Bytes(FileEntry(UnknownValue(42, type)).Get())
                                        .Bytes(UnknownValue(0, type).Get())
                                        .Integer(3, 4)
                                        .EndMarker()));
    EXPECT_EQ(p->ProgramName, "Alpha");
    EXPECT_EQ(p->VersionMajor, 4);
    ASSERT_EQ(p->Files.size(), 1u);
    EXPECT_EQ(p->Files[0]->LastWriteTime, 0x01D7000089ABCDEFULL);
    EXPECT_EQ(p->Files[0]->Offset, 4096);
}

// Range excludes its upper bound, so type codes 0 to 8 are tested.
INSTANTIATE_TEST_SUITE_P(TypeCodes, UnknownTags, testing::Range<std::uint8_t>(0, 9));

// The key arrives as tag 18 of binary type 8, with each byte XORed with KeyMask. The test stores i
// ^ KeyMask and expects i, which checks that the loader applies the same XOR.
TEST(InstallPackageLoad, UnmasksTheKey) {
    TBytes stored(16);
    for (int i = 0; i < 16; ++i)
        stored[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i ^ KeyMask);
    const auto p =
        Loaded(Installer(TByteBuilder().Header(18, 8).Int32(16).Bytes(stored).EndMarker()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p->Key[static_cast<std::size_t>(i)], i);
}

// A 40-byte value fills the 16-byte key from its first bytes and the rest is skipped. A 4-byte
// value sets bytes 0 to 3 and leaves the others zero, and a negative count reads nothing. The tag
// 3 that follows is still read each time, so the stream stays aligned.
TEST(InstallPackageLoad, KeyValuesOfOtherSizesNeverOverflowTheKey) {
    const auto longer = Loaded(Installer(TByteBuilder()
                                             .Header(18, 8)
                                             .Int32(40)
                                             .Bytes(TBytes(40, KeyMask ^ 1))
                                             .Integer(3, 6)
                                             .EndMarker()));
    TContentKey ones;
    ones.fill(1);
    EXPECT_EQ(longer->Key, ones);
    EXPECT_EQ(longer->VersionMajor, 6) << "reading goes on after the value";

    const auto shorter = Loaded(Installer(TByteBuilder()
                                              .Header(18, 8)
                                              .Int32(4)
                                              .Bytes(TBytes(4, KeyMask ^ 2))
                                              .Integer(3, 6)
                                              .EndMarker()));
    EXPECT_EQ(shorter->Key[3], 2);
    EXPECT_EQ(shorter->Key[4], 0);
    EXPECT_EQ(shorter->VersionMajor, 6);

    const auto negative =
        Loaded(Installer(TByteBuilder().Header(18, 8).Int32(-16).Integer(3, 6).EndMarker()));
    EXPECT_EQ(negative->Key, TContentKey{});
    EXPECT_EQ(negative->VersionMajor, 6);
}

// Tag 19 carries a JPEG as binary data. The loader keeps the raw bytes and decodes them, which
// gives a width of 8 for the test image.
TEST(InstallPackageLoad, ReadsTheBanner) {
    const TBytes jpeg = test::ReadFileBytes(test::TestDataPath("small.jpg"));
    ASSERT_FALSE(jpeg.empty());
    const auto p = Loaded(Installer(TByteBuilder()
                                        .Header(19, 8)
                                        .Int32(static_cast<std::int32_t>(jpeg.size()))
                                        .Bytes(jpeg)
                                        .EndMarker()));
    EXPECT_EQ(p->Banner->Bytes(), jpeg);
    EXPECT_EQ(p->Banner->Width(), 8);
}

// A banner count of 1000 with only two bytes behind it raises EReadError. ProgramName, read before
// the banner, stays set, because fields are assigned as they are read. Bytes that are no JPEG
// raise EJPEG instead.
TEST(InstallPackageLoad, BannerErrorsEndTheLoad) {
    TVqInstall package;
    TMemoryStream cut(Installer(
        TByteBuilder().String(2, EncodeText("Kept")).Header(19, 8).Int32(1000).Bytes({1, 2})));
    try {
        package.LoadFromStream(cut);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    EXPECT_EQ(package.ProgramName, "Kept");

    TMemoryStream notJpeg(
        Installer(TByteBuilder().Header(19, 8).Int32(4).Text("GIF8").EndMarker()));
    EXPECT_THROW(package.LoadFromStream(notJpeg), EJPEG);
}

// The message quotes the path, and FileName stays empty when the open fails.
TEST(InstallPackageLoad, FileThatCannotBeOpenedNamesIt) {
    TVqInstall package;
    try {
        package.LoadFromFile("/nonexistent/setup.exe");
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot open file \"/nonexistent/setup.exe\". "),
                  std::string::npos);
    }
    EXPECT_EQ(package.FileName, "");
}

struct TProgressCase {
    std::int32_t StepCount;
    std::vector<std::int32_t> Steps;
    std::int32_t Percent;
};

class DoProgress : public testing::TestWithParam<TProgressCase> {};

// Each DoProgress call reports once, passing the sender, the message unchanged and the accumulated
// steps as a percentage of StepCount.
TEST_P(DoProgress, ReportsTheRoundedPercentage) {
    TVqInstall package;
    std::vector<std::pair<std::string, std::int32_t>> reports;
    package.OnProgress = [&](TVqData& sender, const std::string& message, std::int32_t percent) {
        EXPECT_EQ(&sender, &package);
        reports.emplace_back(message, percent);
    };
    package.StepCount = GetParam().StepCount;
    for (std::int32_t steps : GetParam().Steps)
        package.DoProgress("step ...", steps);
    ASSERT_EQ(reports.size(), GetParam().Steps.size());
    EXPECT_EQ(reports.back(), std::make_pair(std::string("step ..."), GetParam().Percent));
}

// 13 of 40 is 32.5 and is reported as 33. 2 of 3 gives 67, and a further step of 0 still reports
// 67. 1 of 8 is 12.5 and is reported as 13. A StepCount of 0 reports -1.
INSTANTIATE_TEST_SUITE_P(Cases, DoProgress,
                         testing::Values(TProgressCase{40, std::vector<std::int32_t>(13, 1), 33},
                                         TProgressCase{3, {1, 1}, 67},
                                         TProgressCase{3, {1, 1, 0}, 67}, TProgressCase{8, {1}, 13},
                                         TProgressCase{0, {1}, -1}));

TEST(InstallerWriter, WritesWhatTheLoaderReadsAndContentsThatDecrypt) {
    TVqInstall package;
    package.Clear();
    package.ProgramName = "Alpha";
    package.Website = "www.example.com";
    package.Key = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    package.Banner->LoadFromBytes(test::ReadFileBytes(test::TestDataPath("small.jpg")));
    // Each content is given as a size and a factory that opens a stream on demand. Sizes 0, 17 and
    // 4096 cover an empty file, a partial block and whole blocks only.
    std::vector<TBytes> plain = {TBytes(0), TBytes(17, 'x'), TBytes(4096, 'y')};
    std::vector<TPackageContent> contents;
    for (const TBytes& bytes : plain) {
        TVqInstallFile& entry = package.AddFile();
        entry.TargetPath = "{app}\\" + std::to_string(bytes.size());
        entry.LastWriteTime = 0x01D9000012345678ULL;
        contents.push_back({static_cast<std::int64_t>(bytes.size()),
                            [bytes] { return std::make_unique<TMemoryStream>(bytes); }});
    }
    TMemoryStream stub(TBytes(512, 0xCC)), installer;
    WriteInstaller(installer, stub, package, contents);

    const TBytes& bytes = installer.Bytes();
    // The 512-byte stub plays the program part. Only the two low bytes of the little-endian offset
    // field at 136 are needed to check for 512.
    EXPECT_EQ(bytes[136] | bytes[137] << 8, 512) << "the package follows the stub";
    EXPECT_EQ(std::string(bytes.begin() + 512, bytes.begin() + 516), "VQIN");

    TVqInstall loaded;
    installer.SetPosition(0);
    loaded.LoadFromStream(installer);
    EXPECT_EQ(loaded.ProgramName, "Alpha");
    EXPECT_EQ(loaded.Key, package.Key);
    EXPECT_EQ(loaded.Banner->Bytes(), package.Banner->Bytes());
    ASSERT_EQ(loaded.Files.size(), 3u);
    // Contents are stored back to back after the tags. So the last one ends the file, and each one
    // starts where the previous one ends.
    EXPECT_EQ(loaded.Files.back()->Offset + loaded.Files.back()->Size,
              static_cast<std::int32_t>(bytes.size()))
        << "the last content ends the file";
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const TVqInstallFile& entry = *loaded.Files[i];
        EXPECT_EQ(entry.LastWriteTime, 0x01D9000012345678ULL);
        if (i > 0) {
            EXPECT_EQ(entry.Offset, loaded.Files[i - 1]->Offset + loaded.Files[i - 1]->Size);
        }
        // The window's end is inclusive, hence Offset + Size - 1. Decrypting with the loaded key
        // also checks that the unmasked key matches the one the contents were written with.
        TSubStream window(&installer, entry.Offset, entry.Offset + entry.Size - 1, false);
        window.Seek(0, TSeekOrigin::soBeginning);
        TMemoryStream out;
        CryptStream(window, out, loaded.Key.data(), KeySize, false);
        EXPECT_EQ(out.Bytes(), plain[i]) << entry.TargetPath;
    }
}

} // namespace
} // namespace vq
