/*
 * Tests project loading, installer building, package description and extraction against real files
 * in a temporary folder. The ProjectFile fixture writes the source files, a banner and a project
 * text that each test supplies. BuiltInstaller adds a 700-byte fake stub and runs the full build
 * command. Its output is then read back by the loader, described as JSON and extracted, and the
 * results are compared with the sources. A separate table checks how stored target paths map under
 * an output folder and which ones are refused.
 */
#include "tools/vqsetup/Project.h"
#include "package/LbProc.h"
#include "platform/Errors.h"
#include "tools/vqsetup/Commands.h"
#include "tools/vqsetup/Describe.h"
#include "tools/vqsetup/Extract.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vq::tool {
namespace {

using test::TBytes;

class ProjectFile : public testing::Test {
protected:
    // These files are written before every test because the projects name them as sources, texts
    // and banner. Their lengths matter later: "another expert" is 14 bytes.
    ProjectFile() {
        Write("bin/Alpha.ex4", "expert");
        Write("bin/Beta.ex4", "another expert");
        Write("licence.rtf", "{\\rtf1 Licence}");
        // The text is UTF-8 with a two-byte character. The reading test expects it as a single
        // byte once it has been converted to code page 1252.
        Write("info.txt", "Caf\xc3\xa9 info");
        // The banner is copied from the test data. The reading test expects its width to be 8.
        test::WriteFileBytes(Folder.Path() / "banner.jpg",
                             test::ReadFileBytes(test::TestDataPath("small.jpg")));
    }
    void Write(const std::string& name, const std::string& text) {
        test::WriteFileBytes(Folder.Path() / name, TBytes(text.begin(), text.end()));
    }
    std::string Project(const std::string& toml) {
        Write("product.toml", toml);
        return Folder / "product.toml";
    }
    // The message LoadProject raises for the project text.
    std::string ErrorOf(const std::string& toml) {
        try {
            LoadProject(Project(toml));
        } catch (const EInvalidData& e) {
            return e.what();
        }
        return "no error";
    }
    test::TTempFolder Folder;
};

const char* const FullProject = R"(
[product]
name = "Alpha"
version = "2.1.3"
publisher = "Example Ltd"
website = "www.example.com"
email = "support@example.com"
branding = false

[texts]
license = "licence.rtf"
info = "info.txt"

[setup]
banner = "banner.jpg"
expert_settings = "11 10"

[[files]]
source = "bin/*.ex4"
target = '{metatrader}\MQL4\Experts\'
shortcut = "Alpha"
only_if_newer = true

[[files]]
source = "info.txt"
target = '{app}\Read me.txt'
keep_on_uninstall = true
)";

TEST_F(ProjectFile, ReadsEveryPartOfTheProduct) {
    const TProject project = LoadProject(Project(FullProject));
    const TVqInstall& p = *project.Package;
    EXPECT_EQ(p.ProgramName, "Alpha");
    // The version "2.1.3" has three parts, so the fourth part, the release, is 0.
    EXPECT_EQ(std::tie(p.VersionMajor, p.VersionMinor, p.VersionBuild, p.VersionRelease),
              std::make_tuple(2, 1, 3, 0));
    EXPECT_EQ(p.Publisher, "Example Ltd");
    EXPECT_FALSE(p.ShowBranding);
    EXPECT_EQ(p.LicenseText, "{\\rtf1 Licence}");
    EXPECT_EQ(p.InfoText, "Caf\xe9 info") << "converted to code page 1252";
    EXPECT_EQ(p.ExpertSettings, "11 10");
    EXPECT_EQ(p.Banner->Width(), 8);
    // There are three entries because the glob contributes two and info.txt one. The shortcut and
    // only_if_newer settings apply to each match, which Beta at index 1 shows.
    ASSERT_EQ(p.Files.size(), 3u);
    EXPECT_EQ(p.Files[0]->TargetPath, "{metatrader}\\MQL4\\Experts\\Alpha.ex4");
    EXPECT_EQ(p.Files[1]->TargetPath, "{metatrader}\\MQL4\\Experts\\Beta.ex4");
    EXPECT_EQ(p.Files[1]->ShortcutName, "Alpha");
    EXPECT_TRUE(p.Files[1]->OnlyIfNewer);
    EXPECT_FALSE(p.Files[1]->KeepOnUninstall);
    EXPECT_EQ(p.Files[2]->TargetPath, "{app}\\Read me.txt");
    EXPECT_TRUE(p.Files[2]->KeepOnUninstall);
    EXPECT_EQ(project.Files[1].Size, 14);
    EXPECT_GT(p.Files[0]->LastWriteTime, 0x01D0000000000000ULL);
}

struct TErrorCase {
    const char* Name;
    std::string Toml;
    std::string Expected; // a part of the message
};

class ProjectErrors : public ProjectFile, public testing::WithParamInterface<TErrorCase> {};

// Every error message must contain the project file name as well as the expected fragment, whose
// line number follows that name.
TEST_P(ProjectErrors, NameTheFileTheLineAndTheFault) {
    const std::string message = ErrorOf(GetParam().Toml);
    EXPECT_NE(message.find(GetParam().Expected), std::string::npos) << message;
    EXPECT_NE(message.find("product.toml"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectErrors,
    testing::Values(
        TErrorCase{"Syntax", "[product]\nname = \"A\"\nversion = \n", "product.toml:3:"},
        TErrorCase{"NoProduct", "[texts]\n", "[product] is required"},
        TErrorCase{"NoName", "\n[product]\nversion = \"1.0\"\n",
                   "product.toml:2: the key \"name\""},
        TErrorCase{"BadVersion", "[product]\nname = \"A\"\nversion = \"1.x\"\n", ":3: \"version\""},
        TErrorCase{"ShortVersion", "[product]\nname = \"A\"\nversion = \"1\"\n", "major.minor"},
        TErrorCase{"NotInCodePage", "[product]\nname = \"A\u4e2d\"\n",
                   "cannot be written in code page 1252"},
        TErrorCase{"NoCodePage", "[product]\nname = \"A\"\ncodepage = 99999\n", ":3:"},
        TErrorCase{"MissingSource",
                   "[product]\nname = \"A\"\n[[files]]\nsource = \"none/*.ex4\"\ntarget = 'x\\'\n",
                   ":4: no file matches"},
        TErrorCase{"ManyIntoOneFile",
                   "[product]\nname = \"A\"\n[[files]]\nsource = \"bin/*\"\ntarget = '{app}\\A'\n",
                   ":5: \"bin/*\" matches 2 files"},
        TErrorCase{"BannerNotJpeg", "[product]\nname = \"A\"\n[setup]\nbanner = \"info.txt\"\n",
                   ":4:"},
        TErrorCase{"MissingText", "[product]\nname = \"A\"\n[texts]\nnews = \"news.rtf\"\n",
                   ":4: cannot read"},
        TErrorCase{"WrongType", "[product]\nname = \"A\"\nbranding = \"yes\"\n",
                   ":3: \"branding\" must be true or false"},
        TErrorCase{"FolderCharacters", "[product]\nname = \"..\\\\Windows\"\n", ":2:"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A project file that cannot be opened raises EStreamError rather than EInvalidData.
TEST_F(ProjectFile, AMissingProjectFileIsAnIoError) {
    EXPECT_THROW(LoadProject(Folder / "none.toml"), EStreamError);
}

class BuiltInstaller : public ProjectFile {
protected:
    std::string Build(const std::string& name) {
        const std::string stub = Folder / "stub.exe";
        // The stub is 700 bytes of 0x4D. That size is checked in the built installer afterwards.
        test::WriteFileBytes(stub, TBytes(700, 0x4D));
        TBuildOptions options;
        options.Project = Project(FullProject);
        options.Output = Folder / name;
        options.Stub = stub;
        BuildCommand(options);
        return options.Output;
    }
};

TEST_F(BuiltInstaller, IsReadBackByTheLoaderAndExtractsToTheSources) {
    const std::string installer = Build("setup.exe");
    const TBytes bytes = test::ReadFileBytes(installer);
    // The little-endian 16-bit value at bytes 136 and 137 must equal the 700-byte stub length.
    EXPECT_EQ(bytes[136] | bytes[137] << 8, 700);
    // After the commit, the .partial working file must be gone.
    EXPECT_FALSE(std::filesystem::exists(installer + ".partial"));

    const TLoadedFile loaded = LoadPackageFile(installer);
    ASSERT_TRUE(loaded.Install);
    const TVqInstall& package = *loaded.Install;
    EXPECT_EQ(package.ProgramName, "Alpha");
    ASSERT_EQ(package.Files.size(), 3u);
    // The last entry's content must end exactly at the end of the installer file.
    EXPECT_EQ(package.Files.back()->Offset + package.Files.back()->Size,
              static_cast<std::int32_t>(bytes.size()));
    // The six-byte Alpha.ex4 source must be stored at StoredSize(6) bytes.
    EXPECT_EQ(package.Files[0]->Size, StoredSize(6));

    // An empty progress function is allowed because ExtractAll calls it only when it is set.
    ExtractAll(package, Folder.Path() / "out", 1252, {});
    EXPECT_EQ(test::ReadFileBytes(Folder.Path() / "out/metatrader/MQL4/Experts/Beta.ex4"),
              test::ReadFileBytes(Folder.Path() / "bin/Beta.ex4"));
    EXPECT_EQ(test::ReadFileBytes(Folder.Path() / "out/app/Read me.txt"),
              test::ReadFileBytes(Folder.Path() / "info.txt"));
    // File times keep 100-nanosecond steps.
    const auto drift = std::filesystem::last_write_time(Folder.Path() / "info.txt") -
                       std::filesystem::last_write_time(Folder.Path() / "out/app/Read me.txt");
    EXPECT_GE(drift, std::chrono::nanoseconds(0));
    EXPECT_LT(drift, std::chrono::nanoseconds(100));
}

TEST_F(BuiltInstaller, EveryBuildHasItsOwnKey) {
    const TLoadedFile first = LoadPackageFile(Build("one.exe"));
    const TLoadedFile second = LoadPackageFile(Build("two.exe"));
    EXPECT_NE(first.Install->Key, second.Install->Key);
    EXPECT_NE(first.Install->Key, TContentKey{});
}

// InfoText comes back as UTF-8, and the plain size is 14, which is the length of "another expert".
TEST_F(BuiltInstaller, JsonDescriptionUsesTheCodesNamesAndHidesTheKey) {
    const nlohmann::ordered_json json = DescribeJson(LoadPackageFile(Build("setup.exe")), 1252);
    EXPECT_EQ(json["ProgramName"], "Alpha");
    EXPECT_EQ(json["InfoText"], "Caf\xc3\xa9 info");
    EXPECT_EQ(json["Files"][1]["TargetPath"], "{metatrader}\\MQL4\\Experts\\Beta.ex4");
    EXPECT_EQ(json["Files"][1]["PlainSize"], 14);
    EXPECT_EQ(json["Files"][1]["OnlyIfNewer"], true);
    EXPECT_FALSE(json.contains("Key"));
}

struct TPathCase {
    std::string Stored;
    std::string Expected; // empty: refused
};

class ExtractedPaths : public testing::TestWithParam<TPathCase> {};

TEST_P(ExtractedPaths, MapConstantsToFoldersAndRefuseEscapes) {
    // The folder /out is never created, because ExtractedPath only builds a path.
    const std::filesystem::path folder = "/out";
    if (GetParam().Expected.empty()) {
        EXPECT_THROW(ExtractedPath(folder, GetParam().Stored, 1252), EInvalidData);
    } else {
        EXPECT_EQ(ExtractedPath(folder, GetParam().Stored, 1252).string(), GetParam().Expected);
    }
}

// A drive prefix such as C: becomes folder C, and doubled backslashes collapse. A component of
// ".", "..", one holding "/", or an empty path is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractedPaths,
    testing::Values(TPathCase{"{metatrader}\\MQL4\\A.ex4", "/out/metatrader/MQL4/A.ex4"},
                    TPathCase{"{app}\\Caf\xe9.txt", "/out/app/Caf\xc3\xa9.txt"},
                    TPathCase{"C:\\Windows\\x.dll", "/out/C/Windows/x.dll"},
                    TPathCase{"\\\\a\\\\b", "/out/a/b"},
                    TPathCase{"{app}\\..\\..\\etc\\passwd", ""}, TPathCase{"..", ""},
                    TPathCase{"{app}\\a/../../b", ""}, TPathCase{"{app}\\.\\x", ""},
                    TPathCase{"", ""}));

} // namespace
} // namespace vq::tool
