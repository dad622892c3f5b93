/*
 * Defines the vqsetup command line with CLI11 and requires exactly one of its five subcommands.
 * Options are parsed into locals, several of them (file, codePage, root) shared by more than one
 * subcommand, and only the chosen subcommand's options are filled. The chosen command is then run,
 * and each failure is mapped to an exit code.
 */
#include "platform/Errors.h"
#include "tools/vqsetup/Commands.h"
#include "tools/vqsetup/Headless.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

namespace {

// Exit codes: 1 for a bad command line, 2 for invalid package or project data, and 3 for file
// system errors or any other standard exception.
constexpr int ExitUsage = 1;
constexpr int ExitBadData = 2;
constexpr int ExitIoFailure = 3;

int Fail(int code, const std::string& message) {
    std::cerr << "vqsetup: error: " << message << std::endl;
    return code;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vq::tool;
    CLI::App app{"vqsetup: builds, inspects, extracts and installs MetaTrader 4 add-on installers"};
    app.require_subcommand(1);

    TBuildOptions build;
    auto* buildCommand = app.add_subcommand("build", "Build an installer from a project file");
    buildCommand->add_option("PROJECT", build.Project, "The project file (TOML)")->required();
    buildCommand->add_option("-o,--output", build.Output, "The installer to write");
    buildCommand->add_option("--arch", build.Arch, "The stub program's architecture")
        ->check(CLI::IsMember({"x86", "x64"}));
    buildCommand->add_option("--stub", build.Stub, "The stub program to put in front");

    std::string file;
    bool json = false;
    // Without --codepage, texts are read as 1252, the same default the project reader uses.
    int codePage = 1252;
    auto* infoCommand =
        app.add_subcommand("info", "Show an installer's package or an uninstaller's record");
    infoCommand->add_option("FILE", file, "An installer or an uninstaller")->required();
    infoCommand->add_flag("--json", json, "Print one JSON document");
    infoCommand->add_option("--codepage", codePage, "The code page of the package's texts");

    std::string folder;
    auto* extractCommand =
        app.add_subcommand("extract", "Decrypt an installer's files into a folder");
    extractCommand->add_option("FILE", file, "An installer")->required();
    extractCommand->add_option("-d,--directory", folder, "Where to put the files")->required();
    extractCommand->add_option("--codepage", codePage, "The code page of the stored paths");

    std::string root;
    // An empty list makes InstallHeadless search for MetaTrader folders and then fall back to the
    // default one.
    std::vector<std::string> terminals;
    auto* installCommand =
        app.add_subcommand("install", "Install a package into a folder standing for Windows");
    installCommand->add_option("FILE", file, "An installer")->required();
    installCommand->add_option("--root", root, "The folder standing for the Windows machine")
        ->required();
    installCommand->add_option("--terminal", terminals,
                               "A MetaTrader folder to install into, as a Windows path");

    auto* uninstallCommand =
        app.add_subcommand("uninstall", "Run an uninstaller inside a folder standing for Windows");
    uninstallCommand
        ->add_option(
            "UNINSTALLER", file,
            "The uninstaller's Windows path, e.g. 'C:\\Program Files\\Alpha\\Uninstall.exe'")
        ->required();
    uninstallCommand->add_option("--root", root, "The folder standing for the Windows machine")
        ->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help ends parsing with exit code 0. app.exit prints the help and returns that code
        // rather than treating it as an error.
        if (e.get_exit_code() == 0)
            return app.exit(e);
        return Fail(ExitUsage, std::string(e.what()) + " (see --help)");
    }

    try {
        // A subcommand converts to true only when it was given on the command line. With exactly
        // one required, exactly one branch runs.
        if (*buildCommand)
            BuildCommand(build);
        else if (*infoCommand)
            InfoCommand(file, json, codePage);
        else if (*extractCommand)
            ExtractCommand(file, folder, codePage);
        else if (*installCommand)
            InstallHeadless(file, root, terminals, std::cout);
        else if (*uninstallCommand)
            UninstallHeadless(file, root, std::cout);
        return 0;
    } catch (const vq::EInvalidData& e) {
        return Fail(ExitBadData, e.what());
    } catch (const std::filesystem::filesystem_error& e) {
        return Fail(ExitIoFailure, e.what());
    } catch (const std::exception& e) {
        return Fail(ExitIoFailure, e.what());
    }
}
