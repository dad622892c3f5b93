/*
 * Runs the built vqsetup tool as a child process through the shell, with standard error merged
 * into standard output, and checks its exit code and that its output contains an expected
 * fragment. A parameterised table covers help, usage faults, a missing file and a file that holds
 * no package. A separate case builds from a project that lacks a required key.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace vq::tool {
namespace {

struct TRun {
    int ExitCode;
    std::string Output; // standard output and standard error together
};

// The exit code stays -1 when the pipe cannot be opened or when the child did not exit normally,
// for example when a signal killed it. Any output read up to that point is kept.
TRun RunTool(const std::string& arguments) {
    const std::string command = std::string(VQSETUP_PATH) + " " + arguments + " 2>&1";
    TRun run{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer;
    // fgets stops at each newline or after 4095 bytes. A long line therefore arrives in several
    // pieces, which are appended in order.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        run.Output += buffer.data();
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct TCliCase {
    const char* Name;
    std::string Arguments;
    int ExitCode;
    std::string Expected;
};

class CommandLine : public testing::TestWithParam<TCliCase> {};

TEST_P(CommandLine, ReportsErrorsWithTheirExitCodes) {
    const TRun run = RunTool(GetParam().Arguments);
    EXPECT_EQ(run.ExitCode, GetParam().ExitCode) << run.Output;
    EXPECT_NE(run.Output.find(GetParam().Expected), std::string::npos) << run.Output;
}

// NotAPackage passes the tool's own executable as a readable file that is not a package. In
// BadArch, x.toml does not exist, so exit code 1 rather than 3 shows that the architecture is
// refused before any project is read.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(TCliCase{"Help", "--help", 0, "build"},
                    TCliCase{"CommandHelp", "extract --help", 0, "--directory"},
                    TCliCase{"NoCommand", "", 1, "vqsetup: error:"},
                    TCliCase{"UnknownOption", "info --bogus x", 1, "vqsetup: error:"},
                    TCliCase{"MissingFile", "info /nonexistent/setup.exe", 3,
                             "vqsetup: error: Cannot open file \"/nonexistent/setup.exe\""},
                    TCliCase{"NotAPackage", std::string("info ") + VQSETUP_PATH, 2,
                             "holds no install package"},
                    TCliCase{"BadArch", "build x.toml --arch arm", 1, "vqsetup: error:"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandLineBuild, BadProjectIsBadInput) {
    test::TTempFolder folder;
    const std::string project = folder / "p.toml";
    test::WriteFileBytes(project, {'[', 'p', 'r', 'o', 'd', 'u', 'c', 't', ']', '\n'});
    const TRun run = RunTool("build " + project + " --stub " + project);
    EXPECT_EQ(run.ExitCode, 2) << run.Output;
    EXPECT_NE(run.Output.find("p.toml:1: the key \"name\" is required"), std::string::npos)
        << run.Output;
}

} // namespace
} // namespace vq::tool
