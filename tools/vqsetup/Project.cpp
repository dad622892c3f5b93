/*
 * Turns a TOML project file into a TVqInstall package plus the list of source files on disk that
 * feed it. TProjectReader parses the file once, then reads [product], [texts], [setup] and
 * [[files]] in that order. [product] must come first because its codepage sets FCodePage, which
 * every later text conversion uses. Every error goes through Fail, which throws EInvalidData
 * prefixed with the file name and, when a node is known, its line. AddFiles appends to Package and
 * to Files in step, and ProjectContents opens each source only when it is stored.
 */
#include "tools/vqsetup/Project.h"

#include "platform/Errors.h"
#include "tools/vqsetup/CodePage.h"

#include <filesystem>
#include <fstream>
#include <glob.h>
#include <iterator>
#include <sys/stat.h>
#include <toml++/toml.h>

namespace vq::tool {

namespace fs = std::filesystem;

namespace {

// Reads one project file; every error names the file and the line it concerns.
class TProjectReader {
public:
    explicit TProjectReader(const std::string& fileName)
        : FFileName(fileName), FFolder(fs::path(fileName).parent_path()) {}

    TProject Read();

private:
    [[noreturn]] void Fail(const toml::node* node, const std::string& message) const;
    [[noreturn]] void Fail(const toml::source_region& where, const std::string& message) const;
    std::string Text(const toml::table& table, const std::string& key, bool required = false);
    bool Flag(const toml::table& table, const std::string& key, bool fallback);
    std::string Ansi(const toml::table& table, const std::string& key, bool required = false);
    const toml::table* Section(const std::string& name);

    void ReadProduct(TVqInstall& package);
    void ReadVersion(TVqInstall& package, const toml::table& product);
    void ReadTexts(TVqInstall& package);
    void ReadSetup(TVqInstall& package);
    void ReadFiles(TProject& project);
    void AddFiles(TProject& project, const toml::table& files);
    std::string TextFile(const toml::table& table, const std::string& key);

    std::string FFileName;
    // The folder of the project file, the base for every relative path named in it.
    fs::path FFolder;
    toml::table FRoot;
    // Stays 1252 unless [product] gives a codepage.
    int FCodePage = 1252;
};

void TProjectReader::Fail(const toml::source_region& where, const std::string& message) const {
    throw EInvalidData(FFileName + ":" + std::to_string(where.begin.line) + ": " + message);
}

// With a node, the message carries the node's line. With null, only the file name is given, as for
// a missing [product]. The first call throws, so the last line runs only for null.
void TProjectReader::Fail(const toml::node* node, const std::string& message) const {
    if (node)
        Fail(node->source(), message);
    throw EInvalidData(FFileName + ": " + message);
}

// An absent section gives nullptr, so callers can treat it as optional. A key of that name that is
// not a table is an error.
const toml::table* TProjectReader::Section(const std::string& name) {
    const toml::node* node = FRoot.get(name);
    if (node && !node->is_table())
        Fail(node, "[" + name + "] must be a table");
    return node ? node->as_table() : nullptr;
}

// An absent optional key gives "", so an absent key and an empty string look the same to callers.
std::string TProjectReader::Text(const toml::table& table, const std::string& key, bool required) {
    const toml::node* node = table.get(key);
    if (!node) {
        if (required)
            Fail(&table, "the key \"" + key + "\" is required");
        return "";
    }
    if (!node->is_string())
        Fail(node, "\"" + key + "\" must be a string");
    return node->as_string()->get();
}

bool TProjectReader::Flag(const toml::table& table, const std::string& key, bool fallback) {
    const toml::node* node = table.get(key);
    if (!node)
        return fallback;
    if (!node->is_boolean())
        Fail(node, "\"" + key + "\" must be true or false");
    return node->as_boolean()->get();
}

// A missing required key fails inside Text before any conversion. A conversion error is rethrown
// at the key's line.
std::string TProjectReader::Ansi(const toml::table& table, const std::string& key, bool required) {
    const std::string text = Text(table, key, required);
    try {
        return Utf8ToAnsi(text, FCodePage, "\"" + key + "\"");
    } catch (const EInvalidData& e) {
        Fail(table.get(key), e.what());
    }
}

TProject TProjectReader::Read() {
    try {
        // A syntax error reports the parser's own source region, so its line is kept.
        FRoot = toml::parse_file(FFileName);
    } catch (const toml::parse_error& e) {
        Fail(e.source(), std::string(e.description()));
    }
    TProject project;
    ReadProduct(*project.Package);
    ReadTexts(*project.Package);
    ReadSetup(*project.Package);
    ReadFiles(project);
    return project;
}

void TProjectReader::ReadProduct(TVqInstall& package) {
    const toml::table* product = Section("product");
    if (!product)
        Fail(nullptr, "the table [product] is required");
    // Converting an empty string checks only that the code page is usable, before any real text
    // depends on it.
    if (const toml::node* codePage = product->get("codepage")) {
        if (!codePage->is_integer())
            Fail(codePage, "\"codepage\" must be a number such as 1252");
        FCodePage = static_cast<int>(codePage->as_integer()->get());
        try {
            Utf8ToAnsi("", FCodePage, "codepage");
        } catch (const EInvalidData& e) {
            Fail(codePage, e.what());
        }
    }
    package.Clear();
    package.ProgramName = Ansi(*product, "name", true);
    if (package.ProgramName.empty())
        Fail(product->get("name"), "\"name\" must not be empty");
    // The name is used for folder names, so characters that Windows forbids in names are rejected.
    if (package.ProgramName.find_first_of("\\/:*?\"<>|") != std::string::npos)
        Fail(product->get("name"), "\"name\" names folders and must not hold \\ / : * ? \" < > |");
    ReadVersion(package, *product);
    package.Publisher = Ansi(*product, "publisher");
    package.Website = Ansi(*product, "website");
    package.Address = Ansi(*product, "address");
    package.ContactName = Ansi(*product, "contact");
    package.Email = Ansi(*product, "email");
    package.ShowBranding = Flag(*product, "branding", true);
}

void TProjectReader::ReadVersion(TVqInstall& package, const toml::table& product) {
    const std::string version = Text(product, "version");
    if (version.empty())
        return;
    std::int32_t* fields[] = {&package.VersionMajor, &package.VersionMinor, &package.VersionBuild,
                              &package.VersionRelease};
    // For "1.2.30" the parts are "1", "2" and "30", giving count 3. When no dot is left, dot is
    // npos and substr takes the rest of the string. "1..2" and "1.2." fail on an empty part, and a
    // fifth part fails on count == 4. At most 9 digits keeps stoi within int32.
    std::size_t count = 0, from = 0;
    for (;;) {
        const std::size_t dot = version.find('.', from);
        const std::string part = version.substr(from, dot - from);
        if (count == 4 || part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            Fail(product.get("version"),
                 "\"version\" must be major.minor[.build[.release]], not \"" + version + "\"");
        *fields[count++] = std::stoi(part);
        if (dot == std::string::npos)
            break;
        from = dot + 1;
    }
    // "5" alone ends with count 1 and is rejected.
    if (count < 2)
        Fail(product.get("version"), "\"version\" needs at least major.minor");
}

std::string TProjectReader::TextFile(const toml::table& table, const std::string& key) {
    const std::string name = Text(table, key);
    if (name.empty())
        return "";
    const fs::path path = FFolder / name;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(table.get(key), "cannot read " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A leading UTF-8 byte order mark is dropped, so it is not passed to the conversion.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    try {
        return Utf8ToAnsi(text, FCodePage, path.string());
    } catch (const EInvalidData& e) {
        Fail(table.get(key), e.what());
    }
}

void TProjectReader::ReadTexts(TVqInstall& package) {
    const toml::table* texts = Section("texts");
    if (!texts)
        return;
    package.LicenseText = TextFile(*texts, "license");
    package.InfoText = TextFile(*texts, "info");
    package.NewsText = TextFile(*texts, "news");
}

void TProjectReader::ReadSetup(TVqInstall& package) {
    const toml::table* setup = Section("setup");
    if (!setup)
        return;
    package.ExpertSettings = Ansi(*setup, "expert_settings");
    // With no banner given, the package keeps the banner it had.
    const std::string banner = Text(*setup, "banner");
    if (banner.empty())
        return;
    const fs::path path = FFolder / banner;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Fail(setup->get("banner"), "cannot read " + path.string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    try {
        package.Banner->LoadFromBytes(std::move(bytes));
    } catch (const EJPEG& e) {
        Fail(setup->get("banner"), path.string() + " is not a JPEG picture (" + e.what() + ")");
    }
}

void TProjectReader::ReadFiles(TProject& project) {
    const toml::node* files = FRoot.get("files");
    if (!files)
        return;
    // Only [[files]] entries are accepted, which makes every as_table() below non-null.
    if (!files->is_array_of_tables())
        Fail(files, "files must be written as [[files]] tables");
    for (const toml::node& entry : *files->as_array())
        AddFiles(project, *entry.as_table());
}

// The regular files a source pattern names, sorted.
std::vector<std::string> MatchingFiles(const fs::path& pattern) {
    // A glob failure or no match both give an empty list. Directories are dropped, and glob sorts
    // its results because GLOB_NOSORT is not passed.
    glob_t found{};
    std::vector<std::string> files;
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            if (fs::is_regular_file(found.gl_pathv[i]))
                files.emplace_back(found.gl_pathv[i]);
    ::globfree(&found);
    return files;
}

TFileTime ToFileTime(const struct timespec& time) {
    // FILETIME counts 100-nanosecond steps from 1601, and this constant is the step count at the
    // Unix epoch. For example, tv_sec 1 and tv_nsec 500 give the constant plus 10000005.
    constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000LL;
    return static_cast<TFileTime>(UnixEpochAsFileTime + time.tv_sec * 10000000LL +
                                  time.tv_nsec / 100);
}

void TProjectReader::AddFiles(TProject& project, const toml::table& files) {
    const std::string source = Text(files, "source", true);
    const std::string target = Ansi(files, "target", true);
    const std::vector<std::string> matches = MatchingFiles(FFolder / source);
    if (matches.empty())
        Fail(files.get("source"), "no file matches " + (FFolder / source).string());
    // A target ending in "\" names a folder. For example, source "*.ex4" matching a.ex4 and b.ex4
    // with target "MQL4\Experts\" gives "MQL4\Experts\a.ex4" and "MQL4\Experts\b.ex4". Any other
    // target must match exactly one file.
    const bool intoFolder = !target.empty() && target.back() == '\\';
    if (!intoFolder && matches.size() > 1)
        Fail(files.get("target"), "\"" + source + "\" matches " + std::to_string(matches.size()) +
                                      " files: end the target with \\ to name a folder");
    for (const std::string& match : matches) {
        struct stat st {};
        if (::stat(match.c_str(), &st) != 0)
            Fail(files.get("source"), "cannot read " + match);
        TVqInstallFile& entry = project.Package->AddFile();
        const std::string name = fs::path(match).filename().string();
        // The file name comes from the local file system, so it is converted from UTF-8 to the
        // package code page like every other text.
        entry.TargetPath = intoFolder ? target + Utf8ToAnsi(name, FCodePage, match) : target;
        entry.ShortcutName = Ansi(files, "shortcut");
        entry.OnlyIfNewer = Flag(files, "only_if_newer", false);
        entry.KeepOnUninstall = Flag(files, "keep_on_uninstall", false);
        // Both package times take the source's modification time.
        entry.CreationTime = entry.LastWriteTime = ToFileTime(st.st_mtim);
        // This is pushed right after AddFile, which keeps Files[i] paired with the package's i-th
        // file.
        project.Files.push_back({match, static_cast<std::int64_t>(st.st_size)});
    }
}

} // namespace

TProject LoadProject(const std::string& projectFile) {
    // A missing file raises EFOpenError rather than a parse error.
    if (!fs::is_regular_file(projectFile))
        throw EFOpenError(projectFile, "No such file.");
    return TProjectReader(projectFile).Read();
}

std::vector<TPackageContent> ProjectContents(const TProject& project) {
    std::vector<TPackageContent> contents;
    for (const TProjectFile& file : project.Files)
        contents.push_back({file.Size, [source = file.Source] {
                                return std::make_unique<TFileStream>(source, TFileMode::fmOpenRead);
                            }});
    return contents;
}

} // namespace vq::tool
