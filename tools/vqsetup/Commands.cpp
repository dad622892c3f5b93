/*
 * Implements the build, info and extract commands on top of project loading, installer writing,
 * description and extraction. A build refuses an unknown architecture, then loads the project and
 * gives the package a fresh random key. It then writes stub and contents into a .partial file and
 * renames it into place only once the stream has been closed. Failures propagate as exceptions,
 * and the partial file is removed on any exit.
 */
#include "tools/vqsetup/Commands.h"

#include "platform/Crypto.h"
#include "platform/Errors.h"
#include "platform/System.h"
#include "tools/vqsetup/CodePage.h"
#include "tools/vqsetup/Describe.h"
#include "tools/vqsetup/Extract.h"
#include "tools/vqsetup/ProgressBar.h"
#include "tools/vqsetup/Project.h"

#include <filesystem>
#include <iostream>

namespace vq::tool {

namespace fs = std::filesystem;

namespace {

// For example, x64 gives stub-x64.exe in the folder of the running executable.
std::string DefaultStub(const std::string& arch) {
    return (fs::path(OwnModulePath()).parent_path() / ("stub-" + arch + ".exe")).string();
}

// The installer is written beside its final name and put in place only when complete.
class TOutputFile {
public:
    explicit TOutputFile(std::string path) : FPath(std::move(path)), FPartial(FPath + ".partial") {}
    // The destructor always tries to remove the partial file and ignores the error. After Commit
    // the file no longer exists; after a failure it is deleted.
    ~TOutputFile() {
        std::error_code ignored;
        fs::remove(FPartial, ignored);
    }
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    const std::string& Partial() const { return FPartial; }
    // The rename puts the finished installer at its final name, replacing an existing file if the
    // platform's rename allows that.
    void Commit() { fs::rename(FPartial, FPath); }

private:
    std::string FPath;
    std::string FPartial;
};

} // namespace

void BuildCommand(const TBuildOptions& options) {
    // The architecture is checked before the project is read, so a bad value fails even when the
    // project file is missing.
    if (options.Arch != "x86" && options.Arch != "x64")
        throw EInvalidData("--arch must be x86 or x64");
    TProject project = LoadProject(options.Project);
    TVqInstall& package = *project.Package;
    // The key is drawn anew on every build, so two builds of one project never share the key they
    // store.
    RandomBytes(package.Key.data(), package.Key.size());

    // The program name is stored in code page 1252. It is converted so that the default name, such
    // as Alpha-setup.exe, is valid UTF-8.
    const std::string output = options.Output.empty()
                                   ? AnsiToUtf8(package.ProgramName, 1252) + "-setup.exe"
                                   : options.Output;
    const std::string stubPath = options.Stub.empty() ? DefaultStub(options.Arch) : options.Stub;
    // The stub is opened before any output folder is created, so a missing stub leaves nothing
    // behind.
    TFileStream stub(stubPath, TFileMode::fmOpenRead);
    if (fs::path(output).has_parent_path())
        fs::create_directories(fs::path(output).parent_path());
    TOutputFile target(output);
    std::int64_t size = 0;
    {
        TFileStream installer(target.Partial(), TFileMode::fmCreate);
        TProgressBar bar("Building");
        WriteInstaller(installer, stub, package, ProjectContents(project),
                       [&bar](std::int64_t done, std::int64_t total) { bar.Update(done, total); });
        size = installer.GetSize();
    }
    target.Commit();
    std::cout << "Built " << output << ": " << AnsiToUtf8(package.ProgramName, 1252) << " "
              << package.VersionMajor << "." << package.VersionMinor << "." << package.VersionBuild
              << "." << package.VersionRelease << ", " << package.Files.size() << " files, " << size
              << " bytes" << std::endl;
}

void InfoCommand(const std::string& file, bool json, int codePage) {
    const TLoadedFile loaded = LoadPackageFile(file);
    if (json)
        std::cout << DescribeJson(loaded, codePage).dump(2) << std::endl;
    else
        std::cout << DescribeText(loaded, codePage);
}

void ExtractCommand(const std::string& file, const std::string& folder, int codePage) {
    TVqInstall package;
    package.LoadFromFile(file);
    // The extract command loads the file as an installer directly, and it treats a package with no
    // name and no files as absent.
    if (package.ProgramName.empty() && package.Files.empty())
        throw EInvalidData(file + " holds no install package");
    TProgressBar bar("Extracting");
    ExtractAll(package, folder, codePage,
               [&bar](std::int64_t done, std::int64_t total) { bar.Update(done, total); });
    std::cout << "Extracted " << package.Files.size() << " files into " << folder << std::endl;
}

} // namespace vq::tool
