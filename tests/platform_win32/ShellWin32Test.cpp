/*
 * Saves shortcuts with SaveShellLink and reads them back through the system's shell link object,
 * wrapped in TLinkReader. The show command is read raw from the file header instead. TLinkReader
 * sets up COM for its own lifetime, and Read may only follow a successful Load. Other cases check
 * that over-long names and missing folders are refused, and that ShellOpen reports a missing
 * document.
 */
#include "TempFolder.h"

#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/Streams.h"

#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace vq {
namespace {

struct TLinkRead {
    // Texts and numbers as read back from a shortcut, for comparison with what was saved.
    std::string Path, WorkingDirectory, Arguments, Description, IconLocation;
    int IconIndex = 0;
    WORD Hotkey = 0;
};

// Reads a shortcut back through the shell's own object, as Explorer would see it.
class TLinkReader {
public:
    // Each reader pairs its own COM initialisation with the CoUninitialize in the destructor, so
    // copies are forbidden.
    TLinkReader() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~TLinkReader() {
        if (FLink)
            FLink->Release();
        CoUninitialize();
    }
    TLinkReader(const TLinkReader&) = delete;
    TLinkReader& operator=(const TLinkReader&) = delete;

    bool Load(const std::string& file) {
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    reinterpret_cast<void**>(&FLink))))
            return false;
        IPersistFile* persist = nullptr;
        if (FAILED(FLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))))
            return false;
        wchar_t name[MAX_PATH] = {};
        // IPersistFile::Load takes wide names, so the path is converted from the ANSI code page
        // into a wide buffer of MAX_PATH characters.
        MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, name, MAX_PATH);
        const HRESULT loaded = persist->Load(name, STGM_READ);
        persist->Release();
        return SUCCEEDED(loaded);
    }

    TLinkRead Read() const {
        TLinkRead read;
        char text[1024] = {};
        // One buffer serves every field, each getter writing its text before the next.
        // SLGP_RAWPATH asks for the path as stored, without expanding environment names.
        FLink->GetPath(text, sizeof(text), nullptr, SLGP_RAWPATH);
        read.Path = text;
        FLink->GetWorkingDirectory(text, sizeof(text));
        read.WorkingDirectory = text;
        FLink->GetArguments(text, sizeof(text));
        read.Arguments = text;
        FLink->GetDescription(text, sizeof(text));
        read.Description = text;
        FLink->GetIconLocation(text, sizeof(text), &read.IconIndex);
        read.IconLocation = text;
        FLink->GetHotkey(&read.Hotkey);
        return read;
    }

private:
    IShellLinkA* FLink = nullptr;
};

// Wine's shell link object does not give the show command back on loading, so it is read from
// the file's header, where the Shell Link format keeps it at offset 0x3C.
std::int32_t HeaderShowCommand(const std::string& file) {
    TFileStream stream(file, TFileMode::fmOpenRead);
    stream.SetPosition(0x3C);
    std::int32_t showCommand = 0;
    // The four bytes are taken as a little-endian integer, the byte order of Windows.
    stream.ReadBuffer(&showCommand, sizeof(showCommand));
    return showCommand;
}

class ShellLinkWin32 : public testing::Test {
protected:
    test::TTempFolder FFolder;
};

TEST_F(ShellLinkWin32, TargetAndWorkingFolderAsTheInstallerSetsThem) {
    const std::string target = FFolder / "Readme.rtf";
    TFileStream(target, TFileMode::fmCreate).WriteBuffer("{\\rtf1}", 7);
    TShellLinkFields fields;
    fields.Path = target;
    fields.WorkingDirectory = FFolder.Path();
    ASSERT_TRUE(SaveShellLink(fields, FFolder / "Readme.lnk"));

    TLinkReader reader;
    ASSERT_TRUE(reader.Load(FFolder / "Readme.lnk"));
    const TLinkRead read = reader.Read();
    // Paths are compared without regard to case.
    EXPECT_STRCASEEQ(read.Path.c_str(), target.c_str());
    EXPECT_EQ(read.WorkingDirectory, FFolder.Path());
    // Only path and working folder were set, so the rest must come back as defaults: a normal
    // window, no hotkey and no arguments.
    EXPECT_EQ(HeaderShowCommand(FFolder / "Readme.lnk"), SW_SHOWNORMAL);
    EXPECT_EQ(read.Hotkey, 0);
    EXPECT_EQ(read.Arguments, "");
}

TEST_F(ShellLinkWin32, EveryFieldReachesTheFile) {
    TShellLinkFields fields;
    // The target file does not exist, yet saving must still succeed.
    fields.Path = FFolder / "missing target.exe";
    fields.WorkingDirectory = FFolder.Path();
    fields.Arguments = "/quiet \"x y\"";
    fields.Description = "Alpha indicator";
    // The low byte is the key and the high byte the modifiers, here Ctrl and Alt.
    fields.Hotkey = MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT);
    fields.IconLocation = FFolder / "icon.ico";
    fields.IconIndex = 3;
    fields.ShowCommand = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(SaveShellLink(fields, FFolder / "All.lnk"));

    TLinkReader reader;
    ASSERT_TRUE(reader.Load(FFolder / "All.lnk"));
    const TLinkRead read = reader.Read();
    EXPECT_STRCASEEQ(read.Path.c_str(), fields.Path.c_str());
    EXPECT_EQ(read.Arguments, fields.Arguments);
    EXPECT_EQ(read.Description, fields.Description);
    EXPECT_EQ(read.Hotkey, fields.Hotkey);
    EXPECT_STRCASEEQ(read.IconLocation.c_str(), fields.IconLocation.c_str());
    EXPECT_EQ(read.IconIndex, 3);
    EXPECT_EQ(HeaderShowCommand(FFolder / "All.lnk"), SW_SHOWMAXIMIZED);
}

TEST_F(ShellLinkWin32, ANameBeyond259CharactersIsRefused) {
    TShellLinkFields fields;
    fields.Path = FFolder / "target.exe";
    // The name alone is 264 characters, beyond the 260 of MAX_PATH, and nothing may be left on
    // disk.
    const std::string name = FFolder / (std::string(260, 'n') + ".lnk");
    EXPECT_FALSE(SaveShellLink(fields, name));
    EXPECT_FALSE(FileExistsAt(name));
}

TEST_F(ShellLinkWin32, AShortcutIntoAMissingFolderIsNotWritten) {
    TShellLinkFields fields;
    fields.Path = FFolder / "target.exe";
    EXPECT_FALSE(SaveShellLink(fields, FFolder / "no folder\\x.lnk"));
}

TEST(ShellOpenWin32, AMissingDocumentCannotBeOpened) {
    EXPECT_FALSE(ShellOpen("C:\\no such folder\\nothing.rtf"));
}

} // namespace
} // namespace vq
