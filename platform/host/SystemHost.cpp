/*
 * Answers system queries on the host with fixed Windows-style values. Directory and environment
 * lookups come from constant tables, and ExpandEnvironment resolves %NAME% pairs against that
 * table. Only the module path and the local time come from the real system. Starting a process
 * appends a log line to the machine log instead of running anything.
 */
#include "platform/System.h"

#include "platform/host/MachineFiles.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <ctime>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace vq {

namespace {

// Both views point into string literals, so the values returned from the table never dangle.
struct TVariable {
    std::string_view Name;
    std::string_view Value;
};

// The environment a program sees on the machine: a fresh Windows with one user named "user".
constexpr TVariable MachineEnvironment[] = {
    {"ALLUSERSPROFILE", "C:\\ProgramData"},
    {"APPDATA", "C:\\users\\user\\AppData\\Roaming"},
    {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
    {"COMPUTERNAME", "VQHOST"},
    {"ComSpec", "C:\\windows\\system32\\cmd.exe"},
    {"HOMEDRIVE", "C:"},
    {"HOMEPATH", "\\users\\user"},
    {"LOCALAPPDATA", "C:\\users\\user\\AppData\\Local"},
    {"OS", "Windows_NT"},
    {"PATH", "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem"},
    {"PATHEXT", ".COM;.EXE;.BAT;.CMD;.VBS;.VBE;.JS;.JSE;.WSF;.WSH;.MSC"},
    {"ProgramData", "C:\\ProgramData"},
    {"ProgramFiles", "C:\\Program Files"},
    {"PUBLIC", "C:\\users\\Public"},
    {"SystemDrive", "C:"},
    {"SystemRoot", "C:\\windows"},
    {"TEMP", "C:\\users\\user\\Temp"},
    {"TMP", "C:\\users\\user\\Temp"},
    {"USERNAME", "user"},
    {"USERPROFILE", "C:\\users\\user"},
    {"windir", "C:\\windows"},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Characters go through unsigned char because passing a negative char to toupper is
               // undefined.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Case-insensitive linear search, so "path" finds PATH; absence gives nullopt.
std::optional<std::string_view> EnvironmentValue(std::string_view name) {
    for (const TVariable& variable : MachineEnvironment)
        if (EqualNoCase(variable.Name, name))
            return variable.Value;
    return std::nullopt;
}

} // namespace

std::string OwnModulePath() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the returned length bounds the string. A failure,
    // signalled by -1, yields an empty path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

std::string WindowsDirectory() {
    return "C:\\windows";
}

std::string SystemDirectory() {
    return "C:\\windows\\system32";
}

std::string TempDirectory() {
    // Unlike the other directories, this one ends with a separator.
    return "C:\\users\\user\\Temp\\";
}

std::string ExpandEnvironment(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('%', pos);
        // A lone percent sign with no partner makes the rest of the text copy through unchanged.
        const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        const std::string_view name(text.data() + open + 1, close - open - 1);
        // An unknown name stays as written, percent signs included.
        const auto value = EnvironmentValue(name);
        out += value ? std::string(*value) : text.substr(open, close - open + 1);
        // Scanning resumes after the closing sign, so it never opens another name. "%X%TEMP%"
        // stays as written: X is unknown, and "TEMP%" has no opening sign.
        pos = close + 1;
    }
    return out;
}

TLocalTime LocalTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    // tm counts years from 1900 and months from 0; the milliseconds come from the nanoseconds.
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000)};
}

// Nothing runs on the host: the request is recorded for the test or the person to read.
bool StartHiddenIdleProcess(const std::string& commandLine, const std::string& workingFolder) {
    // The command line and folder are separated by a tab on one log line.
    return host::AppendMachineLog("processes.log", commandLine + "\t" + workingFolder);
}

} // namespace vq
