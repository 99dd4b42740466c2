// The Windows download, made by cpack from the Windows build the tests run
// against (tests/run-under-wine): the zip's files, the executables stripped
// and carrying their version, the Windows user's readme and the licence
// readable in Notepad, a program run from the unpacked zip, and the
// installer: its version, its bytes the same from a later build, installing
// for the current user, shortcuts starting in that user's Documents, the
// entry in the list of apps, and uninstalling, all of it, silently, under
// wine.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

const std::string version = SUITE_VERSION;
const std::string folder_name = "console-suite-" + version + "-win64";

const std::vector<std::string> programs = {
    "shapecalc", "handgame",   "pulsemon",   "wheelbet",   "fxconvert",   "loandesk",
    "buddylist", "clientdesk", "weekreport", "fruitcount", "scorematrix", "squarecopy",
    "squareref", "gradetable", "leastrec",   "leastloop",  "spreadcalc",  "tallyscan",
    "quotrem",   "rangecheck", "stopwatch",  "dateprint",  "lesserof",    "magnitude",
    "deckdeal",  "triduel",    "areamenu",   "tagmaker"};

std::set<std::string> download_files()
{
    std::set<std::string> files = {"console-suite.exe", "README.txt", "LICENSE.txt", "welcome.wav",
                                   "byebye.wav",        "win.wav",    "lose.wav"};
    for (const auto& name : programs) files.insert(name + ".exe");
    return files;
}

std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

suite::Transcript tool(const fs::path& executable, std::vector<std::string> arguments,
                       std::string_view input = "", std::chrono::milliseconds timeout = 120s)
{
    suite::Options options;
    options.arguments = std::move(arguments);
    options.timeout = timeout;
    return suite::run_process(executable, input, options);
}

fs::path on_path(const std::string& name)
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = std::min(path.find(':', start), path.size());
        fs::path candidate = fs::path(path.substr(start, end - start)) / name;
        if (end > start && fs::exists(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

// A value of the executable's version resource: after its key, in UTF-16,
// aligned to four bytes. (The values asked for are ASCII.)
std::string version_value(const std::string& exe, std::string_view key)
{
    std::string wide;
    for (char c : key) wide += std::string{c, '\0'};
    std::size_t at = exe.find(wide + std::string(2, '\0'));
    if (at == std::string::npos) return "(no " + std::string(key) + ")";
    at += wide.size() + 2;
    while (at + 1 < exe.size() && exe[at] == '\0' && exe[at + 1] == '\0') at += 2;
    std::string value;
    for (; at + 1 < exe.size() && (exe[at] != '\0' || exe[at + 1] != '\0'); at += 2)
        value += exe[at + 1] == '\0' ? exe[at] : '?';
    return value;
}

const fs::path packages = SUITE_WINDOWS_PACKAGES;
const fs::path unpacked = packages / "unpacked" / folder_name;

// windows_packages.cmake has made the packages afresh, from the Windows build.
class WindowsDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!suite::windows_build()) GTEST_SKIP() << "run through tests/run-under-wine";
        ASSERT_TRUE(fs::is_directory(unpacked)) << "run through ctest, which packages first";
    }
};

// A zip and an installer, and nothing of a Linux build's.
TEST_F(WindowsDownload, IsAZipAndAnInstaller)
{
    std::set<std::string> made;
    for (const auto& name : names_in(packages))
        if (name != "unpacked" && name != "again") made.insert(name);
    EXPECT_EQ(made, (std::set<std::string>{folder_name + ".zip", folder_name + ".exe"}));
}

TEST_F(WindowsDownload, TheZipHoldsOneFolderOfTheProgramsTheLauncherAndTheirFiles)
{
    EXPECT_EQ(names_in(unpacked), download_files());
    EXPECT_EQ(suite::read_file(unpacked / "welcome.wav"),
              suite::read_file(fs::path(SUITE_SOURCE_DIR) / "sounds/welcome.wav"));
}

std::vector<std::string> crlf_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// The README's example rate file, its lines as the README indents them.
std::vector<std::string> readme_example(const std::string& file)
{
    std::string readme = suite::read_file(fs::path(SUITE_SOURCE_DIR) / "README.md");
    std::smatch match;
    std::regex example("\n`" + file + "`\n\n((    [^\n]*\n)+)");
    if (!std::regex_search(readme, match, example)) return {};
    std::vector<std::string> lines;
    std::istringstream in(match[1].str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Notepad shows a file whole when its lines end in CR LF. The licence is
// the repository's; the readme is the Windows user's own, a page or two:
// how to start a program, where its files go, the rate files' format with
// the README's example, the licence, and where the full README is.
TEST_F(WindowsDownload, ItsReadmeIsTheWindowsUsersAndHasWindowsLineBreaks)
{
    std::string licence = suite::read_file(unpacked / "LICENSE.txt");
    std::string source = suite::read_file(fs::path(SUITE_SOURCE_DIR) / "LICENSE");
    std::string expected;
    for (char c : source) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(licence, expected);

    std::string readme = suite::read_file(unpacked / "README.txt");
    ASSERT_GE(readme.size(), 2u);
    EXPECT_EQ(readme.substr(readme.size() - 2), "\r\n");
    auto lines = crlf_lines(readme);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << "a bare line feed in: " << line;
        EXPECT_LE(suite::characters(line), 80u) << line;
    }
    EXPECT_LE(lines.size(), 100u) << "not a short readme";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Console suite " + version + " for Windows");
    EXPECT_EQ(readme.find("cmake"), std::string::npos) << "a developer's readme";
    for (std::string said :
         {"Start menu", "Documents", "double-click", "console-suite", "clients.txt",
          "EUR, ATS, BEF, DEM, FRF", "LICENSE.txt", "MIT", "README.md"})
        EXPECT_NE(readme.find(said), std::string::npos) << said;
    for (std::string file : {"currency1.txt", "currency2.txt"}) {
        auto example = readme_example(file);
        ASSERT_EQ(example.size(), 5u) << file;
        auto at = std::find(lines.begin(), lines.end(), file);
        ASSERT_NE(at, lines.end()) << file;
        ASSERT_GE(lines.end() - at, 7) << file;
        EXPECT_EQ(std::vector<std::string>(at + 2, at + 7), example) << file;
    }
}

// Stripped (no symbol table) and saying in its properties what it is.
TEST_F(WindowsDownload, ItsExecutablesAreStrippedAndCarryTheirVersion)
{
    struct Expected {
        std::string file, name, comment;
    };
    const Expected cases[] = {
        {"lesserof.exe", "lesserof", "inline overloaded min for ints, doubles and longs"},
        {"clientdesk.exe", "clientdesk",
         "a bank's client register in a linked queue, kept in clients.txt"},
        {"console-suite.exe", "Console suite",
         "The console suite: lists the programs and runs the one chosen"},
    };
    for (const auto& c : cases) {
        std::string exe = suite::read_file(unpacked / c.file);
        ASSERT_GT(exe.size(), 0x200u) << c.file;
        auto at = [&](std::size_t offset) {
            return static_cast<unsigned>(static_cast<unsigned char>(exe[offset])) |
                   static_cast<unsigned>(static_cast<unsigned char>(exe[offset + 1])) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(exe[offset + 2])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(exe[offset + 3])) << 24;
        };
        std::size_t pe = at(0x3c);
        ASSERT_EQ(exe.substr(pe, 4), std::string("PE\0\0", 4)) << c.file;
        EXPECT_EQ(at(pe + 12), 0u) << c.file << " has a symbol table";
        EXPECT_EQ(at(pe + 16), 0u) << c.file << " has symbols";
        EXPECT_EQ(version_value(exe, "ProductName"), "Console suite");
        EXPECT_EQ(version_value(exe, "ProductVersion"), version);
        EXPECT_EQ(version_value(exe, "FileVersion"), version);
        EXPECT_EQ(version_value(exe, "OriginalFilename"), c.file);
        // Task Manager shows the description as the program's name.
        EXPECT_EQ(version_value(exe, "FileDescription"), c.name);
        EXPECT_EQ(version_value(exe, "Comments").substr(0, c.comment.size()), c.comment);
    }
}

// The unpacked download runs where it lies: the launcher runs a program
// beside it, which shows what the Windows build's own does.
TEST_F(WindowsDownload, AProgramRunsFromTheUnpackedZip)
{
    fs::path wine = on_path("wine");
    ASSERT_FALSE(wine.empty());
    auto built = suite::run_terminal("lesserof", "\n");
    for (std::vector<std::string> command :
         {std::vector<std::string>{(unpacked / "lesserof.exe").string()},
          std::vector<std::string>{(unpacked / "console-suite.exe").string(), "lesserof"}}) {
        auto ran = tool(wine, command, "\n", 60s);
        ASSERT_TRUE(suite::finished(ran));
        EXPECT_EQ(ran.status, 0) << command.back();
        EXPECT_NE(ran.raw.find("Press any key to continue . . . "), std::string::npos) << ran.raw;
        EXPECT_EQ(ran.raw, built.raw) << command.back();
    }
    auto refused = tool(wine, {(unpacked / "console-suite.exe").string(), "nosuch"}, "", 60s);
    EXPECT_EQ(refused.status, 2);
}

// The installer carries its own version resource, and a later build of the
// same commit (its files newer) makes the same bytes.
TEST_F(WindowsDownload, TheInstallerCarriesItsVersionAndNotItsBuildTime)
{
    const std::string installer = suite::read_file(packages / (folder_name + ".exe"));
    EXPECT_EQ(version_value(installer, "ProductName"), "Console suite");
    EXPECT_EQ(version_value(installer, "ProductVersion"), version);
    EXPECT_EQ(version_value(installer, "FileVersion"), version);
    EXPECT_EQ(version_value(installer, "CompanyName"), "Console suite maintainers");
    const fs::path again = packages / "again" / (folder_name + ".exe");
    ASSERT_TRUE(fs::exists(again));
    EXPECT_TRUE(installer == suite::read_file(again)) << "the installer holds its build's time";
}

std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// The working folder a Windows shortcut (.lnk) starts its program in, or
// "(none)": after the header, the optional item list and link information,
// the strings in their order (name, relative path, working folder...), each
// its length in characters and then UTF-16 characters. (The paths asked for
// are ASCII.)
std::string working_folder(const fs::path& shortcut)
{
    const std::string link = suite::read_file(shortcut);
    if (link.size() < 0x4c || little_endian(link, 0, 4) != 0x4c) return "(no shortcut)";
    const std::uint32_t flags = little_endian(link, 0x14, 4);
    const bool unicode = flags & 0x80;
    std::size_t at = 0x4c;
    if (flags & 0x01) at += 2 + little_endian(link, at, 2);
    if (flags & 0x02) at += little_endian(link, at, 4);
    for (std::uint32_t string : {0x04u, 0x08u, 0x10u}) {
        if (!(flags & string)) continue;
        std::size_t length = little_endian(link, at, 2);
        at += 2;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += link.at(at + (unicode ? 2 * i : i));
        at += unicode ? 2 * length : length;
        // Wine counts the string's terminating NUL too.
        while (!text.empty() && text.back() == '\0') text.pop_back();
        if (string == 0x10u) return text;
    }
    return "(none)";
}

// The values of a registry key, name to "TYPE value", as wine's reg shows
// them; nothing where the key is not there.
std::optional<std::map<std::string, std::string>> registry_key(const fs::path& wine,
                                                               const std::string& key)
{
    auto query = tool(wine, {"reg", "query", key}, "", 60s);
    if (query.status != 0) return std::nullopt;
    std::map<std::string, std::string> values;
    const std::regex value(R"(^    (\S+)    (REG_\w+)    (.*?)\r?$)");
    std::istringstream in(query.raw);
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_match(line, match, value))
            values[match[1]] = match[2].str() + " " + match[3].str();
    }
    return values;
}

// What wine's menu builder writes into a home folder for the shortcuts of a
// prefix: desktop files and menus. With `prefix`, only the desktop files
// that start a program of that prefix: other runs of wine may write there too.
std::set<std::string> menu_files(const fs::path& home, const std::string& prefix = "")
{
    std::set<std::string> found;
    for (std::string made : {".local/share/applications/wine", ".local/share/desktop-directories",
                             ".config/menus/applications-merged"}) {
        std::error_code error;
        for (fs::recursive_directory_iterator at(home / made, error), end; !error && at != end;
             at.increment(error)) {
            if (!prefix.empty() &&
                (!at->is_regular_file() ||
                 suite::read_file(at->path()).find("WINEPREFIX=\"" + prefix + "\"") ==
                     std::string::npos))
                continue;
            found.insert(at->path().string());
        }
    }
    return found;
}

// Installed silently for the current user alone: the files in the user's
// own programs folder, a Start-menu folder of the user's own with a
// shortcut for each program, the launcher, the readme, the licence and the
// uninstaller, each shortcut starting in the user's own Documents; an entry
// in the list of apps as Windows reads it; a program runs from there;
// uninstalled silently, all of it goes, the registry too.
TEST_F(WindowsDownload, TheInstallerInstallsForTheUserAndUninstallsSilently)
{
    fs::path wine = on_path("wine");
    const char* prefix = std::getenv("WINEPREFIX");
    if (wine.empty() || !prefix) GTEST_SKIP() << "needs wine in a prefix of the tests' own";
    std::string user;
    for (const auto& entry : fs::directory_iterator(fs::path(prefix) / "drive_c/users"))
        if (entry.path().filename() != "Public") user = entry.path().filename().string();
    ASSERT_FALSE(user.empty()) << "the prefix has no user";
    const fs::path home = fs::path(prefix) / "drive_c/users" / user;
    const fs::path installed = home / "AppData/Local/Programs/Console suite";
    const fs::path menu =
        home / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Console suite";
    const fs::path shared =
        fs::path(prefix) /
        "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Console suite";
    const std::string entry =
        "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Console suite";
    ASSERT_FALSE(fs::exists(installed));
    const char* user_home = std::getenv("SUITE_USER_HOME");
    const char* tests_home = std::getenv("HOME");
    ASSERT_TRUE(user_home && tests_home) << "run through tests/run-under-wine";
    EXPECT_NE(fs::path(user_home), fs::path(tests_home)) << "wine runs in the user's own home";

    auto install = tool(wine, {(packages / (folder_name + ".exe")).string(), "/S"});
    ASSERT_TRUE(suite::finished(install));
    EXPECT_EQ(install.status, 0) << install.errors;
    auto files = download_files();
    files.insert("Uninstall.exe");
    ASSERT_TRUE(fs::is_directory(installed));
    EXPECT_EQ(names_in(installed), files);
    std::set<std::string> shortcuts = {"Console suite.lnk", "Read me.lnk", "Licence.lnk",
                                       "Uninstall.lnk"};
    for (const auto& name : programs) shortcuts.insert(name + ".lnk");
    ASSERT_TRUE(fs::is_directory(menu));
    EXPECT_EQ(names_in(menu), shortcuts);
    EXPECT_FALSE(fs::exists(shared)) << "a Start-menu folder for every user";
    const std::string documents = "C:\\users\\" + user + "\\Documents";
    for (const auto& name : shortcuts) EXPECT_EQ(working_folder(menu / name), documents) << name;

    auto values = registry_key(wine, entry);
    ASSERT_TRUE(values) << "no entry in the list of apps";
    const std::string windows_folder =
        "C:\\users\\" + user + "\\AppData\\Local\\Programs\\Console suite";
    EXPECT_EQ((*values)["DisplayName"], "REG_SZ Console suite " + version);
    EXPECT_EQ((*values)["DisplayVersion"], "REG_SZ " + version);
    EXPECT_EQ((*values)["Publisher"], "REG_SZ Console suite maintainers");
    EXPECT_EQ((*values)["DisplayIcon"], "REG_SZ " + windows_folder + "\\console-suite.exe,0");
    EXPECT_EQ((*values)["UninstallString"], "REG_SZ \"" + windows_folder + "\\Uninstall.exe\"");
    EXPECT_EQ((*values)["NoModify"], "REG_DWORD 0x1");
    EXPECT_EQ((*values)["NoRepair"], "REG_DWORD 0x1");
    // In KiB: the installed files, give or take the uninstaller and rounding.
    std::uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(installed)) bytes += file.file_size();
    std::smatch size;
    const std::string estimated = (*values)["EstimatedSize"];
    ASSERT_TRUE(std::regex_match(estimated, size, std::regex("REG_DWORD 0x([0-9a-f]+)")))
        << estimated;
    const auto kib = std::stoul(size[1].str(), nullptr, 16);
    EXPECT_GE(kib, bytes / 1024 * 9 / 10);
    EXPECT_LE(kib, bytes / 1024 * 11 / 10 + 64);

    auto ran = tool(wine, {(installed / "console-suite.exe").string(), "lesserof"}, "\n", 60s);
    EXPECT_EQ(ran.status, 0);
    EXPECT_EQ(ran.raw, suite::run_terminal("lesserof", "\n").raw);

    // The uninstaller runs a copy of itself and returns at once: wait for it.
    auto uninstall = tool(wine, {(installed / "Uninstall.exe").string(), "/S"});
    EXPECT_EQ(uninstall.status, 0) << uninstall.errors;
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((fs::exists(installed) || fs::exists(menu)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(installed)) << "left behind: " << installed;
    EXPECT_FALSE(fs::exists(menu)) << "left behind: " << menu;
    EXPECT_FALSE(registry_key(wine, entry)) << "left behind: " << entry;
    EXPECT_FALSE(registry_key(wine, "HKCU\\Software\\Console suite maintainers"));
    EXPECT_FALSE(registry_key(wine, "HKLM\\Software\\Console suite maintainers"));

    // Wine's menu builder turns shortcuts into desktop files and menus in a
    // home folder: none in the user's own starts a program of this prefix,
    // and the tests' own got none at all.
    EXPECT_EQ(menu_files(user_home, prefix), std::set<std::string>{});
    EXPECT_EQ(menu_files(tests_home), std::set<std::string>{});
}

}  // namespace
