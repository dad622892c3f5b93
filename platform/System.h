#pragma once

#include <string>

namespace vq {

std::string OwnModulePath();
std::string WindowsDirectory(); // as GetWindowsDirectoryA gives it
std::string SystemDirectory();  // as GetSystemDirectoryA gives it
std::string TempDirectory();    // as GetTempPathA gives it: with a trailing backslash
// Replaces each %NAME% by the environment variable's value, as ExpandEnvironmentStringsA does.
std::string ExpandEnvironment(const std::string& text);

struct TLocalTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
TLocalTime LocalTimeNow();

// Starts commandLine with a hidden window in the idle priority class, its main thread at idle
// priority, and lets it go; true once the process has been created.
bool StartHiddenIdleProcess(const std::string& commandLine, const std::string& workingFolder);

} // namespace vq
