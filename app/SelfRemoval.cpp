/*
 * Builds and launches a batch script that deletes a given file once it can, can also remove that
 * file's folder, and finally deletes the script itself. DeleteSelf names the script from the
 * current local time and writes it into the temporary folder. It then starts the script hidden at
 * idle priority. SelfRemovalScript produces the text with CR LF line ends and each path passed
 * through Quoted. FolderPart supplies the folder for rmdir.
 */
#include "app/SelfRemoval.h"

#include "platform/Streams.h"

#include <iomanip>
#include <sstream>

namespace vq {

namespace {

const char* const LineEnd = "\r\n";

// Within a batch file "%%" stands for one "%"; a single one would start a variable reference.
std::string Quoted(const std::string& path) {
    std::string text = "\"";
    for (const char c : path) {
        text += c;
        if (c == '%')
            text += '%';
    }
    return text + "\"";
}

std::string FolderPart(const std::string& path) {
    const auto slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void WriteTextFile(const std::string& path, const std::string& text) {
    TFileStream file(path, TFileMode::fmCreate);
    file.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

} // namespace

std::string SelfRemovalScriptName(const TLocalTime& time) {
    std::ostringstream name;
    // Each field is zero-padded to its width, e.g. 9 milliseconds become "009", so every name is
    // 17 digits plus ".bat".
    name << std::setfill('0') << std::setw(4) << time.Year << std::setw(2) << time.Month
         << std::setw(2) << time.Day << std::setw(2) << time.Hour << std::setw(2) << time.Minute
         << std::setw(2) << time.Second << std::setw(3) << time.Millisecond << ".bat";
    return name.str();
}

std::string SelfRemovalScript(const std::string& fileName, const std::string& scriptPath,
                              bool removeFolder) {
    std::string script = std::string(":repeat") + LineEnd;
    script += "del " + Quoted(fileName) + LineEnd;
    // The loop retries until the file is really gone, which lets the deletion succeed once the
    // process holding the file has ended.
    script += "if exist " + Quoted(fileName) + " goto repeat" + LineEnd;
    if (removeFolder)
        script += "rmdir " + Quoted(FolderPart(fileName)) + LineEnd;
    // The script deletes itself last, so scriptPath must be the exact path the text is written to.
    script += "del " + Quoted(scriptPath) + LineEnd;
    return script;
}

bool DeleteSelf(const std::string& fileName, bool removeFolder) {
    try {
        const std::string folder = TempDirectory();
        // Without a temporary folder the script would land in whatever folder is current.
        if (folder.empty())
            return false;
        const std::string scriptPath = folder + SelfRemovalScriptName(LocalTimeNow());
        WriteTextFile(scriptPath, SelfRemovalScript(fileName, scriptPath, removeFolder));
        // The script path is quoted for the command line, and the temporary folder, not the folder
        // being removed, is the new process's working folder.
        return StartHiddenIdleProcess("\"" + scriptPath + "\"", folder);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vq
