// The console library's save (console::data_file), run as a process by
// file_probe: as another user, beside other savers, on a full disk, cut
// off part-way. What it must never do is lose what a file held, write into
// a file it did not make, or call a save made that was not.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <grp.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/suite.h"

namespace {

namespace fs = std::filesystem;

const fs::path probe_program = FILE_PROBE;

// The probe on "clients.txt" in `dir`, with these operations.
suite::Transcript probe(const fs::path& dir, std::vector<std::string> ops,
                        suite::Options options = {})
{
    options.directory = dir;
    ops.insert(ops.begin(), "clients.txt");
    return suite::run_with(probe_program, ops, "", options);
}

// What the probe printed, its own lines only: a saver that had to wait for
// another's hold says so, which concurrent runs may or may not meet.
std::vector<std::string> outcomes(const suite::Transcript& t)
{
    std::vector<std::string> kept;
    std::istringstream lines(t.text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(" Waiting", 0) != 0) kept.push_back(line);
    return kept;
}

std::string wait_line(const std::string& file = "clients.txt")
{
    return " Waiting up to 5 seconds for another program to let go of " + file + ".\n";
}

bool wait_for_file(const fs::path& file, std::chrono::seconds bound = std::chrono::seconds(20))
{
    auto until = std::chrono::steady_clock::now() + bound;
    std::error_code error;
    while (!fs::exists(file, error))
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
}

fs::perms mode_of(const fs::path& file) { return fs::status(file).permissions() & fs::perms::mask; }

struct stat stat_of(const fs::path& file)
{
    struct stat s {};
    ::lstat(file.c_str(), &s);
    return s;
}

const fs::perms owner_rw = fs::perms::owner_read | fs::perms::owner_write;

// ---- One saver: what a save leaves, and where --------------------------

TEST(DataFile, EachSaveLeavesTheNewContentWholeAndNothingElse)
{
    using Files = std::function<void(const suite::TempDir&)>;
    struct Case {
        const char* what;
        Files prepare;
        std::vector<std::string> ops;
        std::string shown;
        Files check;
    } cases[] = {
        {"a new file is its owner's alone",
         [](auto&) {},
         {"open", "save:2|a|b|"},
         "not opened\nsaved\n",
         [](auto& dir) {
             EXPECT_EQ(suite::read_file(dir / "clients.txt"), "2\na\nb\n");
             if (!suite::windows_build()) {
                 EXPECT_EQ(mode_of(dir / "clients.txt"), owner_rw);
             }
             EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
         }},
        {"an old file is replaced by a new one with its permissions",
         [](auto& dir) {
             suite::write_file(dir / "clients.txt", "old\n");
             fs::permissions(dir / "clients.txt", owner_rw | fs::perms::group_read);
         },
         {"open", "save:new|", "save:newer|"},
         "opened\nsaved\nsaved\n",
         [](auto& dir) {
             EXPECT_EQ(suite::read_file(dir / "clients.txt"), "newer\n");
             if (!suite::windows_build()) {
                 EXPECT_EQ(mode_of(dir / "clients.txt"), owner_rw | fs::perms::group_read);
             }
             EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
         }},
        {"what interrupted saves left is removed, and nothing else",
         [](auto& dir) {
             suite::write_file(dir / "clients.txt", "old\n");
             for (const char* name : {"clients.txt.123.tmp", "clients.txt.9.tmp",
                                      "clients.txt.x.tmp", "clients.txt.tmp", "other.txt.5.tmp"})
                 suite::write_file(dir / name, "left");
         },
         {"open", "save:new|"},
         "opened\nsaved\n",
         [](auto& dir) {
             EXPECT_EQ(suite::read_file(dir / "clients.txt"), "new\n");
             EXPECT_EQ(suite::entries(dir.path()),
                       (std::vector<std::string>{"clients.txt", "clients.txt.tmp",
                                                 "clients.txt.x.tmp", "other.txt.5.tmp"}));
         }},
        {"a damaged file is kept before it is replaced, under a name still free",
         [](auto& dir) {
             suite::write_file(dir / "clients.txt", "damaged\n");
             suite::write_file(dir / "clients.txt.damaged", "an older copy");
         },
         {"open", "damaged", "touch:clients.txt.damaged.2", "save:new|", "save:newer|"},
         "opened\ndamaged clients.txt.damaged.2\nsaved damaged clients.txt.damaged.3\nsaved\n",
         [](auto& dir) {
             EXPECT_EQ(suite::read_file(dir / "clients.txt"), "newer\n");
             EXPECT_EQ(suite::read_file(dir / "clients.txt.damaged"), "an older copy");
             EXPECT_EQ(suite::read_file(dir / "clients.txt.damaged.2"), "");
             EXPECT_EQ(suite::read_file(dir / "clients.txt.damaged.3"), "damaged\n");
         }},
        {"a file removed since it was read is made anew",
         [](auto& dir) { suite::write_file(dir / "clients.txt", "old\n"); },
         {"open", "remove:clients.txt", "save:new|", "save:newer|"},
         "opened\nsaved\nsaved\n",
         [](auto& dir) {
             EXPECT_EQ(suite::read_file(dir / "clients.txt"), "newer\n");
             EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
         }},
        {"a folder under the name is left alone",
         [](auto& dir) { fs::create_directory(dir / "clients.txt"); },
         {"open", "save:new|"},
         "not opened\nnot_written\n",
         [](auto& dir) {
             EXPECT_TRUE(fs::is_empty(dir / "clients.txt"));
             EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        suite::TempDir dir;
        c.prepare(dir);
        auto t = probe(dir.path(), c.ops);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.text, c.shown);
        EXPECT_EQ(t.status, 0);
        c.check(dir);
    }
}

TEST(DataFile, AFifoUnderTheNameIsNeitherReadNorReplaced)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows has no FIFOs in a folder";
    suite::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "clients.txt").c_str(), 0600), 0);
    auto t = probe(dir.path(), {"open", "save:new|"});
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.text, "not opened\nnot_written\n");
    EXPECT_TRUE(fs::is_fifo(dir / "clients.txt"));
}

// A link named clients.txt stands for the register: its target is saved,
// whole, in the target's own folder, and the link stays a link.
TEST(DataFile, ASymlinkedFileIsSavedInItsTargetsFolder)
{
    if (suite::windows_build()) GTEST_SKIP() << "symbolic links need rights on Windows";
    suite::TempDir dir;
    fs::create_directory(dir / "data");
    suite::write_file(dir / "data/real.txt", "old\n");
    fs::permissions(dir / "data/real.txt", owner_rw | fs::perms::group_read);
    fs::create_symlink("data/real.txt", dir / "clients.txt");
    auto t = probe(dir.path(), {"open", "damaged", "save:new|", "save:newer|"});
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.text,
              "opened\ndamaged data/real.txt.damaged\nsaved damaged data/real.txt.damaged\n"
              "saved\n");
    EXPECT_TRUE(fs::is_symlink(dir / "clients.txt"));
    EXPECT_EQ(suite::read_file(dir / "data/real.txt"), "newer\n");
    EXPECT_EQ(suite::read_file(dir / "data/real.txt.damaged"), "old\n");
    EXPECT_EQ(mode_of(dir / "data/real.txt"), owner_rw | fs::perms::group_read);
    EXPECT_EQ(suite::entries(dir.path()), (std::vector<std::string>{"clients.txt", "data"}));
    EXPECT_EQ(suite::entries(dir / "data"),
              (std::vector<std::string>{"real.txt", "real.txt.damaged"}));
}

// A link put under the name after the file was read points elsewhere: the
// file it points to is not the one read, and is not replaced.
TEST(DataFile, ALinkPutInTheFilesPlaceSinceItWasReadIsNotFollowed)
{
    if (suite::windows_build()) GTEST_SKIP() << "symbolic links need rights on Windows";
    suite::TempDir run, elsewhere;
    suite::write_file(elsewhere / "own.txt", "not a register\n");
    suite::write_file(run / "clients.txt", "old\n");
    auto saver = std::async(std::launch::async, [&] {
        return probe(run.path(), {"open", "touch:read", "await:go", "save:new|"});
    });
    ASSERT_TRUE(wait_for_file(run / "read"));
    fs::remove(run / "clients.txt");
    fs::create_symlink(elsewhere / "own.txt", run / "clients.txt");
    suite::write_file(run / "go", "");
    auto saved = saver.get();
    ASSERT_TRUE(suite::finished(saved));
    EXPECT_EQ(saved.text, "opened\nchanged kept clients.txt.unsaved\n");
    EXPECT_EQ(suite::read_file(elsewhere / "own.txt"), "not a register\n");
    EXPECT_EQ(suite::entries(elsewhere.path()), std::vector<std::string>{"own.txt"});
    EXPECT_EQ(suite::read_file(run / "clients.txt.unsaved"), "new\n");
}

// ---- Another user --------------------------------------------------------

// A file this program may write but not read: what it holds was never
// read, so replacing it would lose it; no save leaves a file behind either.
TEST(DataFile, AFileThatCannotBeReadIsNotReplacedAndLeavesNothingBehind)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    struct Case {
        fs::perms mode;
        std::string shown;
    } cases[] = {
        {fs::perms::owner_write,
         "not opened\nnot_written cause unreadable\nnot_written cause unreadable\n"},
        {fs::perms::owner_read, "opened\nnot_written\nnot_written\n"},
    };
    for (const auto& c : cases) {
        suite::TempDir dir;
        suite::Options options;
        if (auto why = suite::without_privileges(options)) GTEST_SKIP() << *why;
        fs::permissions(dir.path(), fs::perms::all);
        suite::write_file(dir / "clients.txt", "1\n1001 Ana Ilieva 500\n");
        if (options.user) {
            ASSERT_EQ(::chown((dir / "clients.txt").c_str(), *options.user, -1), 0);
        }
        fs::permissions(dir / "clients.txt", c.mode);
        auto t = probe(dir.path(), {"open", "save:new|", "save:new|"}, options);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.text, c.shown);
        EXPECT_EQ(suite::read_file(dir / "clients.txt"), "1\n1001 Ana Ilieva 500\n");
        EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
    }
}

// Users 4242 and 4343 share group 5000 and its folder. A save keeps the
// file's owner and group: where the saver cannot give its new file to them,
// it writes the old file in place instead, and the owner can still save.
TEST(DataFile, ASaveInAGroupFolderKeepsTheFilesOwnerAndGroup)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as two other users";
    constexpr unsigned owner = 4242, member = 4343, group = 5000;
    suite::TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), 0, group), 0);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_all |
                                    fs::perms::others_read | fs::perms::others_exec);
    const fs::path file = dir / "clients.txt";
    suite::write_file(file, "old\n");
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
    const fs::perms shared =
        owner_rw | fs::perms::group_read | fs::perms::group_write | fs::perms::others_read;
    fs::permissions(file, shared);
    struct Case {
        unsigned user;
        std::string content;
        bool in_place;  // the same file, written again
    } cases[] = {{member, "by the member", true},
                 {owner, "by the owner", false},
                 {member, "by the member again", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        suite::Options options;
        options.user = c.user;
        options.groups = {group};
        const ino_t before = stat_of(file).st_ino;
        auto t = probe(dir.path(), {"open", "save:" + c.content + "|"}, options);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_EQ(t.text, "opened\nsaved\n");
        EXPECT_EQ(suite::read_file(file), c.content + "\n");
        struct stat now = stat_of(file);
        EXPECT_EQ(now.st_uid, owner);
        EXPECT_EQ(now.st_gid, group);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, shared);
        EXPECT_EQ(now.st_ino == before, c.in_place);
        EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
    }
}

// The superuser may give its new file to the old one's owner: the file is
// replaced whole and stays its owner's.
TEST(DataFile, ASaveBySomeoneWhoMayGiveFilesAwayKeepsTheOwnerToo)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file away";
    suite::TempDir dir;
    const fs::path file = dir / "clients.txt";
    suite::write_file(file, "old\n");
    ASSERT_EQ(::chown(file.c_str(), 4242, 5000), 0);
    fs::permissions(file, owner_rw | fs::perms::group_read | fs::perms::group_write);
    const ino_t before = stat_of(file).st_ino;
    auto t = probe(dir.path(), {"open", "save:new|"});
    EXPECT_EQ(t.text, "opened\nsaved\n");
    struct stat now = stat_of(file);
    EXPECT_NE(now.st_ino, before);
    EXPECT_EQ(now.st_uid, 4242u);
    EXPECT_EQ(now.st_gid, 5000u);
    EXPECT_EQ(mode_of(file), owner_rw | fs::perms::group_read | fs::perms::group_write);
}

// ---- Another program's hold, a full disk, a file-size limit --------------

// Anyone who can read the file can hold it. The save waits a few seconds at
// most, saying what for, then goes on: the read without the hold, the save
// reported as not made.
TEST(DataFile, AnotherProgramsHoldIsWaitedForAFewSecondsAtMost)
{
    if (suite::windows_build()) GTEST_SKIP() << "the test holds the file with a POSIX lock";
    struct Case {
        std::chrono::milliseconds held;
        std::string shown, left;
    } cases[] = {
        {std::chrono::seconds(60),
         wait_line() + "opened\n" + wait_line() + "not_written cause held\n", "old\n"},
        {std::chrono::seconds(2), wait_line() + "opened\nsaved\n", "new\n"},
    };
    // The cases wait in real time, so they run side by side; a hold lets go
    // when its time is up or its saver has ended, whichever comes first.
    auto held_while_saving = [](const Case& c) {
        suite::TempDir dir;
        suite::write_file(dir / "clients.txt", "old\n");
        int fd = ::open((dir / "clients.txt").c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        std::promise<void> ended;
        std::thread letting_go([&fd, held = c.held, done = ended.get_future()] {
            done.wait_for(held);
            ::close(fd);
        });
        suite::Options options;
        options.timeout = std::chrono::seconds(40);
        auto t = probe(dir.path(), {"open", "save:new|"}, options);
        ended.set_value();
        letting_go.join();
        EXPECT_TRUE(suite::finished(t));
        EXPECT_EQ(t.text, c.shown);
        EXPECT_EQ(suite::read_file(dir / "clients.txt"), c.left);
        EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
    };
    std::vector<std::future<void>> runs;
    for (const auto& c : cases)
        runs.push_back(std::async(std::launch::async, held_while_saving, c));
    for (auto& run : runs) run.get();
}

TEST(DataFile, AFullDiskLeavesTheOldFileAndSaysSo)
{
    if (suite::windows_build()) GTEST_SKIP() << "the disk is a tmpfs";
    suite::SmallDisk disk(256 * 1024);
    if (auto why = disk.unavailable()) GTEST_SKIP() << *why;
    suite::write_file(disk / "clients.txt", "old\n");
    disk.fill("filler");
    const std::string content(8192, 'n');
    auto t = probe(disk.path(), {"open", "save:" + content});
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.text, "opened\nnot_written cause no_space\n");
    EXPECT_EQ(suite::read_file(disk / "clients.txt"), "old\n");
    EXPECT_EQ(suite::entries(disk.path()), (std::vector<std::string>{"clients.txt", "filler"}));

    fs::remove(disk / "filler");
    t = probe(disk.path(), {"open", "save:" + content});
    EXPECT_EQ(t.text, "opened\nsaved\n");
    EXPECT_EQ(suite::read_file(disk / "clients.txt"), content);
}

TEST(DataFile, AFileSizeLimitLeavesTheOldFileAndSaysSo)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows has no file-size limit";
    suite::TempDir dir;
    suite::write_file(dir / "clients.txt", "old\n");
    suite::Transcript t;
    {
        suite::FileSizeLimit limit(10);
        t = probe(dir.path(), {"open", "save:0123456789abcdef|", "save:small|"});
    }
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.text, "opened\nnot_written cause size_limit\nsaved\n");
    EXPECT_EQ(suite::read_file(dir / "clients.txt"), "small\n");
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

// ---- A save cut off -------------------------------------------------------

// The saver is killed at each step of its save (strace kills it at that
// system call): the old file stays whole, and the next save removes what
// the killed one left.
TEST(DataFile, ASaveKilledAtAnyStepLeavesTheOldFileWhole)
{
    if (suite::windows_build()) GTEST_SKIP() << "strace traces POSIX programs";
    const fs::path strace = "/usr/bin/strace";
    if (!fs::exists(strace)) GTEST_SKIP() << "strace is not installed";
    for (const char* call : {"openat", "pwrite64", "fsync", "rename"}) {
        SCOPED_TRACE(call);
        suite::TempDir dir;
        suite::write_file(dir / "clients.txt", "1\n1001 Ana Ilieva 500\n");
        suite::Options options;
        options.directory = dir.path();
        // openat: the third is the new file's; the first two read the old one.
        std::string when = std::string(call) == "openat" ? ":when=3" : "";
        options.arguments = {"-f",
                             "-qq",
                             "-o",
                             "/dev/null",
                             "-e",
                             std::string("inject=") + call + ":signal=KILL" + when,
                             probe_program.string(),
                             "clients.txt",
                             "open",
                             "save:new|"};
        auto killed = suite::run_process(strace, "", options);
        ASSERT_TRUE(suite::finished(killed));
        if (killed.status != 128 + SIGKILL)
            GTEST_SKIP() << "strace cannot trace here: " << killed.errors;
        EXPECT_EQ(suite::read_file(dir / "clients.txt"), "1\n1001 Ana Ilieva 500\n");

        auto t = probe(dir.path(), {"open", "save:2|"});
        EXPECT_EQ(t.text, "opened\nsaved\n");
        EXPECT_EQ(suite::read_file(dir / "clients.txt"), "2\n");
        EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
    }
}

// ---- Several savers ----------------------------------------------------------

// Savers that read one file all save at once: the first replaces it, each
// other one keeps its content under a name of its own. Nothing is lost and
// nothing is left behind.
TEST(DataFile, OfSaversAtOnceOneSavesAndEveryOtherKeepsItsContent)
{
    for (int savers : {2, 3}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::to_string(savers) + " savers, round " + std::to_string(round));
            suite::TempDir dir, signals;
            suite::write_file(dir / "clients.txt", "old\n");
            std::vector<std::future<suite::Transcript>> runs;
            for (int k = 0; k < savers; ++k)
                runs.push_back(std::async(std::launch::async, [&, k] {
                    return probe(dir.path(),
                                 {"open", "touch:" + (signals / std::to_string(k)).string(),
                                  "await:" + (signals / "go").string(),
                                  "save:by " + std::to_string(k) + "|"});
                }));
            for (int k = 0; k < savers; ++k)
                ASSERT_TRUE(wait_for_file(signals / std::to_string(k)));
            suite::write_file(signals / "go", "");
            std::vector<std::string> expected_names = {"clients.txt"};
            int saved = 0;
            for (int k = 0; k < savers; ++k) {
                auto t = runs[k].get();
                ASSERT_TRUE(suite::finished(t));
                auto lines = outcomes(t);
                ASSERT_EQ(lines.size(), 2u) << t.text;
                const std::string mine = "by " + std::to_string(k) + "\n";
                if (lines[1] == "saved") {
                    ++saved;
                    EXPECT_EQ(suite::read_file(dir / "clients.txt"), mine);
                    continue;
                }
                const std::string kept = "changed kept ";
                ASSERT_EQ(lines[1].rfind(kept, 0), 0u) << lines[1];
                std::string name = lines[1].substr(kept.size());
                EXPECT_EQ(suite::read_file(dir / name), mine);
                expected_names.push_back(name);
            }
            EXPECT_EQ(saved, 1);
            std::sort(expected_names.begin(), expected_names.end());
            EXPECT_EQ(suite::entries(dir.path()), expected_names);
        }
    }
}

// A, B and C read one file; B saves; A's save is kept as .unsaved, which
// the user moves away; C's is kept as the new .unsaved; A saves again: its
// content takes a new name, and C's stays.
TEST(DataFile, ASaveNeverReplacesAKeptFileThatIsNotItsOwn)
{
    suite::TempDir dir, signals, moved;
    suite::write_file(dir / "clients.txt", "old\n");
    auto sig = [&](const std::string& name) { return (signals / name).string(); };
    auto saver = [&](std::vector<std::string> ops) {
        return std::async(std::launch::async, [&dir, ops] { return probe(dir.path(), ops); });
    };
    auto a = saver({"open", "touch:" + sig("a"), "await:" + sig("a1"), "save:A1|",
                    "touch:" + sig("a1 done"), "await:" + sig("a2"), "save:A2|"});
    auto b = saver({"open", "touch:" + sig("b"), "await:" + sig("b1"), "save:B|"});
    auto c = saver({"open", "touch:" + sig("c"), "await:" + sig("c1"), "save:C|"});
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(wait_for_file(signals / name));

    suite::write_file(signals / "b1", "");
    auto b_run = b.get();
    EXPECT_EQ(b_run.text, "opened\nsaved\n");
    suite::write_file(signals / "a1", "");
    ASSERT_TRUE(wait_for_file(signals / "a1 done"));
    fs::rename(dir / "clients.txt.unsaved", moved / "A's");
    suite::write_file(signals / "c1", "");
    auto c_run = c.get();
    EXPECT_EQ(c_run.text, "opened\nchanged kept clients.txt.unsaved\n");
    suite::write_file(signals / "a2", "");
    auto a_run = a.get();
    EXPECT_EQ(a_run.text,
              "opened\nchanged kept clients.txt.unsaved\nchanged kept clients.txt.unsaved.2\n");

    EXPECT_EQ(suite::read_file(dir / "clients.txt"), "B\n");
    EXPECT_EQ(suite::read_file(moved / "A's"), "A1\n");
    EXPECT_EQ(suite::read_file(dir / "clients.txt.unsaved"), "C\n");
    EXPECT_EQ(suite::read_file(dir / "clients.txt.unsaved.2"), "A2\n");
    EXPECT_EQ(
        suite::entries(dir.path()),
        (std::vector<std::string>{"clients.txt", "clients.txt.unsaved", "clients.txt.unsaved.2"}));
}

// ---- A hostile co-user -------------------------------------------------------

// In a folder another user may write, that user swaps every new file of a
// save for a link to one of the saver's own files, as fast as it can, while
// the machine is busy. The saver never writes into that file, and never
// says a save is made where the file under the name is not what it wrote.
TEST(DataFile, ASecondUserWhoSwapsTheNewFileForALinkGetsNothingWritten)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    if (::geteuid() != 0) GTEST_SKIP() << "the second user needs the superuser to start it";
    suite::TempDir shared, own, stop;
    fs::permissions(shared.path(), fs::perms::all);
    fs::permissions(stop.path(), fs::perms::owner_all | fs::perms::others_exec);
    const fs::path secret = own / "secret.txt";
    suite::write_file(secret, "the saver's own file\n");
    fs::permissions(own.path(), fs::perms::owner_all | fs::perms::others_exec);
    suite::write_file(shared / "clients.txt", "old\n");

    // The co-user: nobody, in a child of its own.
    int counter[2];
    ASSERT_EQ(::pipe(counter), 0);
    pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        ::close(counter[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        long swaps = 0;
        const std::string link = (shared / "link").string();
        const std::string stop_file = (stop / "stop").string();
        // Told of each new name in the folder as it is made.
        int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (watch < 0 || ::inotify_add_watch(watch, shared.path().c_str(), IN_CREATE) < 0)
            ::_exit(1);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        alignas(inotify_event) char events[4096];
        while (::access(stop_file.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until) {
            ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; n > 0 && at < n;) {
                auto* e = reinterpret_cast<inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                std::string name = e->len ? e->name : "";
                if (name.rfind("clients.txt.", 0) != 0 || name.size() < 4 ||
                    name.compare(name.size() - 4, 4, ".tmp") != 0)
                    continue;
                // Only the saver's own files count: the links stay where put.
                struct stat found {};
                const std::string target = (shared / name).string();
                if (::lstat(target.c_str(), &found) != 0 || !S_ISREG(found.st_mode)) continue;
                ::unlink(link.c_str());
                if (::symlink(secret.c_str(), link.c_str()) == 0 &&
                    ::rename(link.c_str(), target.c_str()) == 0)
                    ++swaps;
            }
        }
        ssize_t ignored = ::write(counter[1], &swaps, sizeof swaps);
        (void)ignored;
        ::_exit(0);
    }
    ::close(counter[1]);

    // The load: busy threads on every core but one.
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned k = 1; k < std::max(2u, std::thread::hardware_concurrency() / 4); ++k)
        load.emplace_back([&] {
            volatile unsigned long spin = 0;
            while (busy) ++spin;
        });
    suite::Options options;
    options.timeout = std::chrono::seconds(60);
    auto t = probe(shared.path(), {"open", "saves:300:the register|"}, options);
    suite::write_file(stop / "stop", "");
    busy = false;
    for (auto& thread : load) thread.join();
    long swaps = 0;
    ASSERT_EQ(::read(counter[0], &swaps, sizeof swaps), static_cast<ssize_t>(sizeof swaps));
    ::close(counter[0]);
    int status = 0;
    ::waitpid(attacker, &status, 0);

    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(suite::read_file(secret), "the saver's own file\n");
    EXPECT_EQ(suite::entries(own.path()), std::vector<std::string>{"secret.txt"});
    auto lines = outcomes(t);
    ASSERT_EQ(lines.size(), 301u);
    int saved = 0, refused = 0;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (lines[k] == "saved")
            ++saved;
        else if (lines[k].rfind("not_written cause interfered", 0) == 0 ||
                 lines[k].rfind("changed", 0) == 0)
            ++refused;
        else
            ADD_FAILURE() << lines[k];
    }
    // The attack met the saves: otherwise this run proves nothing.
    EXPECT_GT(swaps, 0) << "saved " << saved << ", refused " << refused;
    RecordProperty("swaps", static_cast<int>(swaps));
    RecordProperty("refused", refused);
    // A save that let another's file in under the name said so.
    if (fs::is_symlink(shared / "clients.txt")) {
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.rfind("not_written cause interfered", 0) == 0;
                               }),
                  lines.end());
    }
    // Where the last save was made, the register is what it wrote.
    if (lines.back() == "saved") {
        EXPECT_FALSE(fs::is_symlink(shared / "clients.txt"));
        EXPECT_EQ(suite::read_file(shared / "clients.txt"), "the register\n");
    }
}

}  // namespace
