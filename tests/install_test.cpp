// The suite installed by `cmake --install` and packaged by CPack (both made
// afresh before these tests, by install_for_tests.cmake): what the tree and
// the packages hold, the launcher and a program run from elsewhere and from
// a moved tree, an installed handgame's sounds, the manual page, the
// completion, and what lintian finds in the .deb.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/audio.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

const fs::path installed = SUITE_INSTALLED;
const fs::path packages = SUITE_PACKAGES;
const fs::path sources = SUITE_SOURCE_DIR;
const std::string version = SUITE_VERSION;

constexpr bool built_with_sound = sizeof(SOUND_LIBRARY) > 1;
#define REQUIRE_SOUND() \
    if (!built_with_sound) GTEST_SKIP() << "built without an audio library (install libsdl2-dev)"

const std::array<std::string, 28> suite_programs = {
    "shapecalc", "handgame",   "pulsemon",   "wheelbet",   "fxconvert",   "loandesk",
    "buddylist", "clientdesk", "weekreport", "fruitcount", "scorematrix", "squarecopy",
    "squareref", "gradetable", "leastrec",   "leastloop",  "spreadcalc",  "tallyscan",
    "quotrem",   "rangecheck", "stopwatch",  "dateprint",  "lesserof",    "magnitude",
    "deckdeal",  "triduel",    "areamenu",   "tagmaker"};

const std::array<std::string, 4> sounds = {"welcome.wav", "byebye.wav", "win.wav", "lose.wav"};

// Every program whose source is in the tree is built, and so installed.
std::vector<std::string> programs_with_sources()
{
    std::vector<std::string> found;
    for (const auto& name : suite_programs)
        if (fs::exists(sources / name / (name + ".cpp"))) found.push_back(name);
    return found;
}

const fs::path programs_folder = "libexec/console-suite";
const fs::path launcher = "bin/console-suite";

// The files an install holds, relative to its prefix.
std::set<std::string> expected_files()
{
    std::set<std::string> files = {launcher.string(),
                                   "share/doc/console-suite/README.md",
                                   "share/doc/console-suite/copyright",
                                   "share/doc/console-suite/changelog.gz",
                                   "share/man/man1/console-suite.1.gz",
                                   "share/bash-completion/completions/console-suite"};
    for (const auto& name : programs_with_sources())
        files.insert((programs_folder / name).string());
    for (const auto& sound : sounds) files.insert("share/console-suite/" + sound);
    return files;
}

std::set<std::string> files_under(const fs::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
    return files;
}

// A program named `name` on the PATH, as a shell would find it.
std::optional<fs::path> on_path(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((fs::path(folder) / name).c_str(), X_OK) == 0)
            return fs::path(folder) / name;
    return std::nullopt;
}

suite::Transcript run_tool(const fs::path& tool, std::vector<std::string> arguments,
                           std::vector<std::pair<std::string, std::string>> environment = {})
{
    suite::Options options;
    options.arguments = std::move(arguments);
    options.environment = std::move(environment);
    options.timeout = 60s;
    return suite::run_process(tool, "", options);
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The one file in the packages folder whose name ends so.
fs::path package(const std::string& ending)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(packages)) {
        std::string name = entry.path().filename().string();
        if (name.size() > ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            found.push_back(entry.path());
    }
    EXPECT_EQ(found.size(), 1u) << "packages ending in " << ending;
    return found.empty() ? fs::path() : found.front();
}

// ---- The installed tree ----

TEST(InstalledTree, HoldsTheLauncherTheProgramsTheirSoundsAndTheDocuments)
{
    ASSERT_TRUE(fs::is_directory(installed)) << "run through ctest, which installs first";
    EXPECT_EQ(files_under(installed), expected_files());
    std::vector<fs::path> executables = {installed / launcher};
    for (const auto& name : programs_with_sources())
        executables.push_back(installed / programs_folder / name);
    for (const auto& executable : executables) {
        auto permissions = fs::status(executable).permissions();
        EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << executable;
    }
    for (const auto& sound : sounds)
        EXPECT_EQ(suite::read_file(installed / "share/console-suite" / sound),
                  suite::read_file(sources / "sounds" / sound))
            << sound;
    EXPECT_EQ(suite::read_file(installed / "share/doc/console-suite/README.md"),
              suite::read_file(sources / "README.md"));
}

// The licence in the machine-readable form Debian reads: the MIT text,
// indented, its empty lines a point, under the name Debian gives it.
TEST(InstalledTree, TheCopyrightFileHoldsTheLicence)
{
    std::string copyright = suite::read_file(installed / "share/doc/console-suite/copyright");
    EXPECT_EQ(copyright.substr(0, 75),
              "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n");
    EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 Console suite maintainers\n"
                             "License: Expat\n"
                             " Permission is hereby granted, free of charge, to any person "
                             "obtaining a copy\n"),
              std::string::npos)
        << copyright;
    EXPECT_NE(copyright.find("\n .\n The above copyright notice and this permission notice"),
              std::string::npos)
        << copyright;
    EXPECT_NE(copyright.find(" OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
                             "DEALINGS IN THE\n SOFTWARE.\n"),
              std::string::npos)
        << copyright;
    EXPECT_NE(suite::read_file(sources / "LICENSE").find("MIT License\n"), std::string::npos);
}

// The changelog, compressed as Debian has it: its newest entry is this
// version's, and the gzip header holds no file name and no time.
TEST(InstalledTree, TheChangelogIsThisVersionsCompressed)
{
    auto gzip = on_path("gzip");
    if (!gzip) GTEST_SKIP() << "gzip is not installed";
    const fs::path changelog = installed / "share/doc/console-suite/changelog.gz";
    auto text = run_tool(*gzip, {"-dc", changelog.string()});
    ASSERT_EQ(text.status, 0) << text.errors;
    EXPECT_EQ(text.raw, suite::read_file(sources / "packaging/changelog"));
    const std::string newest = "console-suite (" + version + ") unstable; urgency=medium\n";
    EXPECT_EQ(text.raw.substr(0, newest.size()), newest);
    std::string header = suite::read_file(changelog).substr(0, 10);
    ASSERT_EQ(header.size(), 10u);
    EXPECT_EQ(header[3] & 0x08, 0) << "the header names the file";
    EXPECT_EQ(header.substr(4, 4), std::string(4, '\0')) << "the header holds a time";
}

// From an empty folder, the installed program shows what the built one
// does, run by itself and through the launcher.
TEST(InstalledTree, AProgramRunsFromAnEmptyFolder)
{
    if (suite::windows_build()) GTEST_SKIP() << "the installed programs are the POSIX build's";
    suite::TempDir dir;
    suite::Options options;
    options.directory = dir.path();
    options.timeout = 10s;
    auto built = suite::run_terminal("lesserof", "\n", options);
    auto ran = suite::run_process(installed / programs_folder / "lesserof", "\n", options);
    options.arguments = {"lesserof"};
    auto launched = suite::run_process(installed / launcher, "\n", options);
    for (const auto* run : {&ran, &launched}) {
        ASSERT_TRUE(suite::finished(*run));
        EXPECT_EQ(run->status, 0);
        EXPECT_EQ(run->errors, "");
        EXPECT_NE(run->raw.find("Press any key to continue . . . "), std::string::npos) << run->raw;
        EXPECT_EQ(run->raw, built.raw);
    }
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the program left files behind";
}

// A tree copied elsewhere runs its own programs: in the copy, lesserof is
// replaced by squarecopy, and the copy's launcher runs that one.
TEST(InstalledTree, AMovedTreeRunsItsOwnPrograms)
{
    if (suite::windows_build()) GTEST_SKIP() << "the installed programs are the POSIX build's";
    suite::TempDir moved;
    fs::copy(installed, moved.path(), fs::copy_options::recursive);
    fs::copy_file(moved / "libexec/console-suite/squarecopy",
                  moved / "libexec/console-suite/lesserof", fs::copy_options::overwrite_existing);
    suite::Options options;
    options.directory = moved.path();
    options.timeout = 10s;
    auto squarecopy = suite::run_terminal("squarecopy", "\n", options);
    options.arguments = {"lesserof"};
    auto launched = suite::run_process(moved / launcher.string(), "\n", options);
    ASSERT_TRUE(suite::finished(launched));
    EXPECT_EQ(launched.errors, "");
    EXPECT_EQ(launched.raw, squarecopy.raw);
    EXPECT_EQ(launched.status, squarecopy.status);
}

// ---- Sounds of an installed handgame ----

// Started through the launcher in `dir`, with no wave file there nor beside
// the program, the welcome and the goodbye are those of the suite's data
// folder in `prefix`.
void expect_handgame_sounds(const fs::path& prefix, const suite::Samples& welcome,
                            const suite::Samples& byebye)
{
    ASSERT_FALSE(welcome.empty());
    ASSERT_FALSE(byebye.empty());
    ASSERT_FALSE(fs::exists(prefix / programs_folder / "welcome.wav"));
    suite::TempDir dir;
    suite::CapturedRun run(prefix / launcher, dir, {"handgame"});
    auto& session = run.session();
    ASSERT_TRUE(session.wait_for(" Vuvedete svoq izbor: "));
    EXPECT_TRUE(run.wait_to_hear(welcome)) << "the welcome was not heard";
    session.send("5\n");
    ASSERT_TRUE(session.wait_for("Press any key to continue . . . "));
    EXPECT_TRUE(run.wait_to_hear(byebye)) << "the goodbye was not heard";
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("x");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST(InstalledHandgame, PlaysTheInstalledSoundsFromAnyFolder)
{
    if (suite::windows_build()) GTEST_SKIP() << "the installed programs are the POSIX build's";
    REQUIRE_SOUND();
    fs::path data = installed / "share/console-suite";
    expect_handgame_sounds(installed, suite::signature(suite::wave_samples(data / "welcome.wav")),
                           suite::signature(suite::wave_samples(data / "byebye.wav")));
}

// The install moved as a whole finds the sounds beside it, not those of the
// place it was installed to: its welcome is replaced by one of the test's own.
TEST(InstalledHandgame, AMovedInstallFindsTheSoundsItCarries)
{
    if (suite::windows_build()) GTEST_SKIP() << "the installed programs are the POSIX build's";
    REQUIRE_SOUND();
    suite::TempDir moved;
    fs::copy(installed, moved.path(), fs::copy_options::recursive);
    suite::Samples sawtooth;
    for (int i = 0; i < 24000; ++i)
        sawtooth.push_back(static_cast<std::int16_t>(i * 37 % 16000 - 8000));
    suite::write_file(moved / "share/console-suite/welcome.wav", suite::wave_file(sawtooth));
    expect_handgame_sounds(
        moved.path(), suite::signature(sawtooth),
        suite::signature(suite::wave_samples(moved / "share/console-suite/byebye.wav")));
}

// ---- The manual page and the completion ----

const fs::path manual_page = installed / "share/man/man1/console-suite.1.gz";

TEST(ManualPage, RendersWithoutWarningsAndNamesEveryProgramAndFile)
{
    auto man = on_path("man");
    if (!man) GTEST_SKIP() << "man is not installed (install man-db)";
    // -ww: every warning of the formatter, on standard error.
    auto page = run_tool(*man, {"-l", manual_page.string()},
                         {{"MANWIDTH", "80"}, {"MANROFFOPT", "-ww"}, {"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(suite::finished(page));
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.errors, "");
    auto lines = lines_of(page.raw);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 17), "CONSOLE-SUITE(1) ");
    auto has_line = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    for (const std::string heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "PROGRAMS",
                                      "KEYS", "TERMINALS", "FILES", "ENVIRONMENT", "EXIT STATUS"})
        EXPECT_TRUE(has_line(heading)) << heading;
    EXPECT_TRUE(has_line("       console-suite [--] [program | number]"));
    EXPECT_TRUE(has_line("       console-suite --list | --help | --version"));
    // Each program heads its own entry.
    for (const auto& name : suite_programs) EXPECT_TRUE(has_line("       " + name)) << name;
    // The launcher's own statuses: an unknown name or option, and output that
    // cannot be written.
    std::string statuses = page.raw.substr(page.raw.find("\nEXIT STATUS\n"));
    statuses = std::regex_replace(statuses.substr(0, statuses.find("\nSEE ALSO\n")),
                                  std::regex("\\s+"), " ");
    EXPECT_NE(statuses.find(" with 2 for a name, number or option it does not know,"),
              std::string::npos)
        << statuses;
    EXPECT_NE(statuses.find(" with 74 when its output cannot be written "), std::string::npos)
        << statuses;
    for (const std::string file : {"currency1.txt", "currency2.txt", "clients.txt", "welcome.wav",
                                   "byebye.wav", "win.wav", "lose.wav"})
        EXPECT_NE(page.raw.find(file), std::string::npos) << file;
}

// mandoc's checks, the strictest there are: not even a style remark.
TEST(ManualPage, PassesMandocsLint)
{
    auto mandoc = on_path("mandoc");
    if (!mandoc) GTEST_SKIP() << "mandoc is not installed";
    auto lint = run_tool(*mandoc, {"-Tlint", "-Wall", manual_page.string()});
    ASSERT_TRUE(suite::finished(lint));
    EXPECT_EQ(lint.raw + lint.errors, "");
    EXPECT_EQ(lint.status, 0);
}

// whatis and apropos find the page by the launcher's name and by every
// program's, once man-db has indexed it.
TEST(ManualPage, WhatisFindsEveryProgramsName)
{
    auto mandb = on_path("mandb");
    auto whatis = on_path("whatis");
    auto apropos = on_path("apropos");
    if (!mandb || !whatis || !apropos) GTEST_SKIP() << "man-db is not installed";
    suite::TempDir pages;
    fs::create_directories(pages / "man1");
    fs::copy_file(manual_page, pages / "man1/console-suite.1.gz");
    auto indexed = run_tool(*mandb, {"-q", pages.path().string()});
    ASSERT_EQ(indexed.status, 0) << indexed.errors;
    const std::string found =
        "console-suite (1)    - twenty-eight small interactive console programs\n";
    std::vector<std::string> names(suite_programs.begin(), suite_programs.end());
    names.push_back("console-suite");
    for (const auto& name : names) {
        auto what = run_tool(*whatis, {"-M", pages.path().string(), name});
        EXPECT_EQ(what.status, 0) << name;
        EXPECT_EQ(what.raw, found) << name;
    }
    auto search = run_tool(*apropos, {"-M", pages.path().string(), "tagmaker"});
    EXPECT_EQ(search.raw, found);
    auto missing = run_tool(*whatis, {"-M", pages.path().string(), "nosuchprogram"});
    EXPECT_NE(missing.status, 0);
}

// What bash offers after "console-suite ": the programs' names, and the
// options after a dash.
TEST(Completion, OffersTheProgramsAndTheOptions)
{
    auto bash = on_path("bash");
    if (!bash) GTEST_SKIP() << "bash is not installed";
    const fs::path script = installed / "share/bash-completion/completions/console-suite";
    auto complete = [&](const std::string& words, int current) {
        auto run = run_tool(*bash, {"--norc", "-c",
                                    "source \"$0\"; COMP_WORDS=(" + words +
                                        "); COMP_CWORD=" + std::to_string(current) +
                                        "; _console_suite; printf '%s\\n' \"${COMPREPLY[@]}\"",
                                    script.string()});
        EXPECT_EQ(run.errors, "");
        return run.raw;
    };
    EXPECT_EQ(complete("console-suite sha", 1), "shapecalc\n");
    EXPECT_EQ(complete("console-suite squ", 1), "squarecopy\nsquareref\n");
    EXPECT_EQ(complete("console-suite --", 1), "--list\n--help\n--version\n");
    EXPECT_EQ(complete("console-suite shapecalc x", 2), "\n");
    std::string all;
    for (const auto& name : programs_with_sources()) all += name + "\n";
    EXPECT_EQ(complete("console-suite ''", 1), all);
}

// ---- The packages ----

class DebianPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto tool = on_path("dpkg-deb");
        if (!tool) GTEST_SKIP() << "dpkg-deb is not installed";
        dpkg_deb = *tool;
        deb = package(".deb");
        ASSERT_FALSE(deb.empty());
    }
    fs::path dpkg_deb, deb;
};

TEST_F(DebianPackage, NamesItsDependenciesAndRecommendsTheSoundLibrary)
{
    auto control = run_tool(dpkg_deb, {"-f", deb.string()});
    ASSERT_EQ(control.status, 0) << control.errors;
    std::map<std::string, std::string> fields;
    for (const auto& line : lines_of(control.raw)) {
        auto colon = line.find(": ");
        if (colon != std::string::npos && line[0] != ' ')
            fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    EXPECT_EQ(fields["Package"], "console-suite");
    EXPECT_EQ(fields["Version"], version);
    EXPECT_EQ(fields["Section"], "education");
    EXPECT_EQ(fields["Priority"], "optional");
    EXPECT_NE(fields["Maintainer"].find('@'), std::string::npos) << fields["Maintainer"];
    EXPECT_EQ(fields["Description"],
              "twenty-eight small interactive console programs for a terminal");
    if (auto dpkg = on_path("dpkg")) {
        auto architecture = run_tool(*dpkg, {"--print-architecture"});
        EXPECT_EQ(fields["Architecture"] + "\n", architecture.raw);
    }
    // The C and C++ run-time libraries are needed; the sound library is not.
    const std::string& depends = fields["Depends"];
    EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
    EXPECT_NE(depends.find("libstdc++6"), std::string::npos) << depends;
    EXPECT_EQ(depends.find("sdl"), std::string::npos) << depends;
    if (built_with_sound)
        EXPECT_EQ(fields["Recommends"], "libsdl2-2.0-0");
    else
        EXPECT_EQ(fields.count("Recommends"), 0u);
}

// The long description names the launcher, and a build without sound says so.
TEST_F(DebianPackage, DescribesTheSuiteAndSaysWhenItIsSilent)
{
    auto description = run_tool(dpkg_deb, {"-f", deb.string(), "Description"});
    ASSERT_EQ(description.status, 0) << description.errors;
    EXPECT_NE(description.raw.find("\n prompts. The command console-suite lists them and runs the "
                                   "one chosen; see\n console-suite(1).\n"),
              std::string::npos)
        << description.raw;
    const std::string silent = " This build is without sound";
    EXPECT_EQ(description.raw.find(silent) != std::string::npos, !built_with_sound)
        << description.raw;
}

// lintian, as pedantic as it gets, finds no error and no warning in a
// hardened release build's package, and of GCC's build says nothing at all.
// (An unhardened build's package has two notes of every executable.) Clang
// checks fewer calls than GCC: of its build, lintian may say, for
// information, that an executable calls no C function that has a checked
// form (hardening-no-fortify-functions).
TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning)
{
    auto lintian = on_path("lintian");
    if (!lintian) GTEST_SKIP() << "lintian is not installed";
    if (!SUITE_HARDENED) GTEST_SKIP() << "not a hardened release build";
    auto checked = run_tool(*lintian, {"--pedantic", "--display-info", "--display-experimental",
                                       "--tag-display-limit", "0", deb.string()});
    ASSERT_TRUE(suite::finished(checked));
    std::set<std::string> accepted;
#if defined(__clang__)
    const std::string unfortified = "I: console-suite: hardening-no-fortify-functions ";
    for (const auto& line : lines_of(checked.raw))
        if (line.rfind(unfortified + "[usr/libexec/console-suite/", 0) == 0 ||
            line == unfortified + "[usr/bin/console-suite]")
            accepted.insert(line);
#endif
    std::set<std::string> said;
    for (const auto& line : lines_of(checked.raw)) said.insert(line);
    EXPECT_EQ(said, accepted) << checked.raw;
}

// Its files are the install's, under /usr, owned by root, the programs
// executable by all.
TEST_F(DebianPackage, HoldsTheInstalledTreeUnderUsr)
{
    auto contents = run_tool(dpkg_deb, {"-c", deb.string()});
    ASSERT_EQ(contents.status, 0) << contents.errors;
    std::set<std::string> files;
    for (const auto& line : lines_of(contents.raw)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        EXPECT_EQ(owner, "root/root") << line;
        if (mode[0] == 'd') continue;
        ASSERT_EQ(path.substr(0, 6), "./usr/") << line;
        files.insert(path.substr(6));
        bool executable = path == "./usr/" + launcher.string() ||
                          path.rfind("./usr/" + programs_folder.string() + "/", 0) == 0;
        EXPECT_EQ(mode, executable ? "-rwxr-xr-x" : "-rw-r--r--") << line;
    }
    EXPECT_EQ(files, expected_files());
}

// Its members come sorted by name, whatever order the disk they were packed
// from lists them in, and its Installed-Size counts its files, each in KiB
// rounded up, and one for anything else, as dpkg-gencontrol counts them, not
// the folders' own sizes, which differ from one file system to another.
TEST_F(DebianPackage, ItsMembersAreSortedAndItsInstalledSizeCountsItsFiles)
{
    auto contents = run_tool(dpkg_deb, {"-c", deb.string()});
    ASSERT_EQ(contents.status, 0) << contents.errors;
    std::vector<std::string> paths;
    unsigned long kib = 0;
    for (const auto& line : lines_of(contents.raw)) {
        std::istringstream fields(line);
        std::string mode, owner, date, time, path;
        unsigned long size = 0;
        fields >> mode >> owner >> size >> date >> time >> path;
        paths.push_back(path);
        kib += mode[0] == '-' ? (size + 1023) / 1024 : 1;
    }
    ASSERT_FALSE(paths.empty());
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end())) << contents.raw;
    auto field = run_tool(dpkg_deb, {"-f", deb.string(), "Installed-Size"});
    ASSERT_EQ(field.status, 0) << field.errors;
    EXPECT_EQ(field.raw, std::to_string(kib) + "\n");
}

// The tarball holds the same tree in one folder named after the package.
TEST(Tarball, HoldsTheInstalledTreeInOneFolder)
{
    auto tar = on_path("tar");
    if (!tar) GTEST_SKIP() << "tar is not installed";
    fs::path tarball = package(".tar.gz");
    ASSERT_FALSE(tarball.empty());
    std::string folder = tarball.filename().string();
    folder.resize(folder.size() - std::string(".tar.gz").size());
    EXPECT_EQ(folder.substr(0, 14 + version.size()), "console-suite-" + version);
    auto listing = run_tool(*tar, {"-tzf", tarball.string()});
    ASSERT_EQ(listing.status, 0) << listing.errors;
    // Sorted by name, whatever the disk's order.
    auto paths = lines_of(listing.raw);
    EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end())) << listing.raw;
    std::set<std::string> files;
    for (const auto& path : lines_of(listing.raw)) {
        ASSERT_EQ(path.substr(0, folder.size() + 1), folder + "/") << path;
        if (path.back() != '/') files.insert(path.substr(folder.size() + 1));
    }
    EXPECT_EQ(files, expected_files());
}

}  // namespace
