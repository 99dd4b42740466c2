// The Windows download, made by cpack from the Windows build the tests run
// against (tests/run-under-wine): the zip's files, the executables stripped
// and carrying their version, the text files readable in Notepad, a program
// run from the unpacked zip, and the installer installing, shortcuts and
// all, and uninstalling, silently, under wine.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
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
        if (name != "unpacked") made.insert(name);
    EXPECT_EQ(made, (std::set<std::string>{folder_name + ".zip", folder_name + ".exe"}));
}

TEST_F(WindowsDownload, TheZipHoldsOneFolderOfTheProgramsTheLauncherAndTheirFiles)
{
    EXPECT_EQ(names_in(unpacked), download_files());
    EXPECT_EQ(suite::read_file(unpacked / "welcome.wav"),
              suite::read_file(fs::path(SUITE_SOURCE_DIR) / "sounds/welcome.wav"));
}

// Notepad shows a file whole when its lines end in CR LF.
TEST_F(WindowsDownload, ItsReadmeAndLicenceHaveWindowsLineBreaks)
{
    for (std::string name : {"README", "LICENSE"}) {
        std::string text = suite::read_file(unpacked / (name + ".txt"));
        std::string source = suite::read_file(fs::path(SUITE_SOURCE_DIR) /
                                              (name == "README" ? "README.md" : "LICENSE"));
        std::string expected;
        for (char c : source) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(text, expected) << name;
    }
}

// Stripped (no symbol table) and saying in its properties what it is.
TEST_F(WindowsDownload, ItsExecutablesAreStrippedAndCarryTheirVersion)
{
    struct Expected {
        std::string file, description;
    };
    const Expected cases[] = {
        {"lesserof.exe", "inline overloaded min for ints, doubles and longs"},
        {"clientdesk.exe", "a bank's client register in a linked queue, kept in clients.txt"},
        {"console-suite.exe", "The console suite: lists the programs and runs the one chosen"},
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
        EXPECT_EQ(version_value(exe, "FileDescription").substr(0, c.description.size()),
                  c.description);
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

// Installed silently: the files in Program Files, a Start-menu folder with a
// shortcut for each program, the launcher and the uninstaller; a program
// runs from there; uninstalled silently, all of it goes.
TEST_F(WindowsDownload, TheInstallerInstallsAndUninstallsSilently)
{
    fs::path wine = on_path("wine");
    const char* prefix = std::getenv("WINEPREFIX");
    if (wine.empty() || !prefix) GTEST_SKIP() << "needs wine in a prefix of the tests' own";
    const fs::path installed = fs::path(prefix) / "drive_c/Program Files/Console suite";
    const fs::path menu = fs::path(prefix) /
                          "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Console suite";
    ASSERT_FALSE(fs::exists(installed));

    auto install = tool(wine, {(packages / (folder_name + ".exe")).string(), "/S"});
    ASSERT_TRUE(suite::finished(install));
    EXPECT_EQ(install.status, 0) << install.errors;
    auto files = download_files();
    files.insert("Uninstall.exe");
    EXPECT_EQ(names_in(installed), files);
    std::set<std::string> shortcuts = {"Console suite.lnk", "Uninstall.lnk"};
    for (const auto& name : programs) shortcuts.insert(name + ".lnk");
    ASSERT_TRUE(fs::is_directory(menu));
    EXPECT_EQ(names_in(menu), shortcuts);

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
}

}  // namespace
