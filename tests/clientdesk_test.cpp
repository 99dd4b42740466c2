// clientdesk: the client register kept in "clients.txt", driven through the
// recording console. Every test runs in a directory of its own.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/suite.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using suite::cls;
using suite::pause;

// The boxed menu and its prompt, up to where the choice is typed.
const std::string board =
    "\n\t\t+-----------------------------------------------+"
    "\n\t\t|     $$$     GOLDEN FALCON CREDITS      $$$    |"
    "\n\t\t+-----------------------------------------------+"
    "\n\t\t|\t\t1.Add new client\t\t|"
    "\n\t\t|\t\t2.Edit client\t\t\t|"
    "\n\t\t|\t\t3.Delete client\t\t\t|"
    "\n\t\t|\t\t4.List of clients\t\t|"
    "\n\t\t|\t\t5.Save data in file\t\t|"
    "\n\t\t|\t\t6.Exit\t\t\t\t|"
    "\n\t\t+-----------------------------------------------+\n"
    "\n\n\t\t\t\t Your choice: ";
// The menu once a choice has been read.
const std::string menu = board + "\n";

// What a start prints when no file is read: the length shows as -1, and the count line still
// follows. The text ends without a line break because the menu that comes next starts with one.
const std::string no_file_start = "Length of the file: -1 bytes. \nClients loaded: 0 clients. ";

// Typed input is not echoed in a transcript, so each prompt follows the last.
const std::string entry = "\n Enter data for new client:\n\n Account: ";
// The prompts shared by adding and editing. An edit can't change the account number, so these
// three follow there without an account prompt.
const std::string names_and_balance = "\n First name: \n Last name: \n Ballance: ";
// One completed add: the screen is cleared once and four values are read. It holds only the
// prompts, so a test expecting an error or a repeated prompt adds that text itself.
const std::string add_screen = cls + entry + names_and_balance;
// The account prompt comes before the heading here, the reverse of the add screen. Nothing follows
// the balance prompt, because an edit gives no confirmation.
const std::string edit_screen =
    cls + "\n Input account for edit: \n Enter data for new client:\n" + names_and_balance;
const std::string dashes = "-----------------------------------------------";
// The whole answer to a save that failed with the old file untouched. A write that failed in place
// has a different text, since by then the old contents are gone.
const std::string not_saved =
    cls + " File is not saved: clients.txt could not be written, it is left as it was.\n";

// The exact bytes of a saved register: the count on a line of its own, then one client a line with
// single spaces and a final line break. The total is 66 bytes, and the file-size limit of 80 used
// further down depends on that.
const std::string three_clients =
    "3\n1001 Ana Ilieva 500\n1002 Boris Petrov -20\n1003 Vera Koleva 7300\n";
// The same three clients as the list shows them.
const std::vector<std::string> three_records = {"1001 Ana Ilieva 500", "1002 Boris Petrov -20",
                                                "1003 Vera Koleva 7300"};

// The opening text for a non-empty file. The length is counted in raw bytes, so three_clients
// gives "66 bytes" and "3 clients". The number loaded is passed separately because a damaged file
// loads fewer clients than its count line claims.
std::string start(const std::string& file_contents, int loaded)
{
    return "Length of the file: " + std::to_string(file_contents.size()) +
           " bytes. \nClients loaded: " + std::to_string(loaded) + " clients. ";
}

// The list screen for clients given as their record lines.
std::string list_screen(const std::vector<std::string>& records)
{
    std::string shown = cls + "\n List of clients:\n" + dashes;
    // The line break goes before each record, so an empty register gives two dashed lines directly
    // under each other with no blank line between them.
    for (const auto& r : records) shown += "\n" + r;
    return shown + "\n" + dashes;
}

// Starts with the clear-screen marker. Where a line about a kept damaged file comes first, that
// line carries the marker, and the tests cut it off here with substr(cls.size()).
std::string saved(int clients)
{
    return cls + " Saved information for " + std::to_string(clients) +
           " clients. \n\t\t-------------------- File is saved! ----------------\n";
}

// The names are those of the clients that stay, not of the one removed, and each must end in its
// own line break. The account number is shown only when nothing was found; on success the argument
// has no effect.
std::string delete_screen(const std::string& first_names, bool found, int account)
{
    return cls + "\n Input account for delete: " + first_names +
           (found ? "\n Account deleted!\n"
                  : "\n No client has account " + std::to_string(account) + "!\n");
}

// The file a save writes for these record lines.
std::string file_of(const std::vector<std::string>& records)
{
    // The count is taken from the records, so the result is a whole, undamaged file. For
    // three_records it gives the same bytes as three_clients.
    std::string contents = std::to_string(records.size()) + "\n";
    for (const auto& r : records) contents += r + "\n";
    return contents;
}

// Every test has a directory of its own for the clients file.
class ClientDesk : public ::testing::Test {
protected:
    // Made anew for each test. Tests that loop over cases make a further directory per case, so
    // that a file saved in one case is not loaded by the next.
    suite::TempDir dir;

    fs::path clients() const { return dir / "clients.txt"; }
    void write_clients(const std::string& contents) const
    {
        suite::write_file(clients(), contents);
    }
};

TEST_F(ClientDesk, WithoutAFileStartsEmptyAndCreatesNothing)
{
    // Choice 4 lists and choice 6 exits. With no save between them, the clients file must still be
    // absent afterwards.
    auto t = suite::run_in(dir.path(), "clientdesk", "4\n6\n");
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + list_screen({}) + menu + pause));
    EXPECT_FALSE(fs::exists(clients()));
}

TEST_F(ClientDesk, AnEmptyFileIsNotReadAndShowsNoCountLine)
{
    write_clients("");
    auto t = suite::run_in(dir.path(), "clientdesk", "6\n");
    // An empty file is told apart from a missing one: the length is 0, not -1, and the "Clients
    // loaded" line is left out. That is why start("", 0) can't be used here.
    EXPECT_TRUE(suite::whole_run(t, "Length of the file: 0 bytes. " + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), "");
}

TEST_F(ClientDesk, SavedClientsComeBackInTheirOrderAtTheNextStart)
{
    // The third client is typed with the first name alone on a line and the surname and balance
    // together on the next. Names are taken word by word, so the line breaks between them don't
    // matter and the screens are the same for all three.
    auto t = suite::run_in(dir.path(), "clientdesk",
                           "1\n1001\nAna Ilieva\n500\n"
                           "1\n1002\nBoris Petrov\n-20\n"
                           "1\n1003\nVera\nKoleva 7300\n"
                           "5\n6\n");
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + add_screen + menu + add_screen + menu +
                                        add_screen + menu + saved(3) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), three_clients);
    // A successful save leaves only the register itself in the directory, with no working file
    // beside it.
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});

    // A second process has only the file to go by, so this proves that what was saved can be
    // loaded in the same order, and not just that it looks right on disk.
    t = suite::run_in(dir.path(), "clientdesk", "4\n6\n");
    EXPECT_TRUE(suite::whole_run(
        t, start(three_clients, 3) + menu + list_screen(three_records) + menu + pause));
}

TEST_F(ClientDesk, SavingAnEmptyRegisterWritesACountOfZero)
{
    auto t = suite::run_in(dir.path(), "clientdesk", "5\n6\n");
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + saved(0) + menu + pause));
    // Zero clients still give a count line. The next start therefore finds a file of 2 bytes with
    // a count of 0, which is a different state from the empty file tested above.
    EXPECT_EQ(suite::read_file(clients()), "0\n");
}

TEST_F(ClientDesk, TheListShowsOneClientALineWhateverTheFileSpacing)
{
    // Covers a tab, a run of spaces, a blank line, a record broken across two lines, two records
    // on one line and no final line break. The expected length is still that of these raw bytes,
    // while the list shows the normal single spacing.
    const std::string contents =
        "3\n1001\tAna   Ilieva 500\n\n1002 Boris\nPetrov -20  1003 Vera Koleva 7300";
    write_clients(contents);
    auto t = suite::run_in(dir.path(), "clientdesk", "4\n6\n");
    EXPECT_TRUE(
        suite::whole_run(t, start(contents, 3) + menu + list_screen(three_records) + menu + pause));
}

TEST_F(ClientDesk, EditReplacesNamesAndBalanceInTheClientsPlaceWithoutAMessage)
{
    struct Case {
        std::string input;
        std::vector<std::string> listed;
    } cases[] = {
        {"2\n1002\nBoyan Georgiev\n150\n",
         {"1001 Ana Ilieva 500", "1002 Boyan Georgiev 150", "1003 Vera Koleva 7300"}},
        {"2\n1001\nAni Ilieva-Kostova\n0\n",
         {"1001 Ani Ilieva-Kostova 0", "1002 Boris Petrov -20", "1003 Vera Koleva 7300"}},
        // An account nobody has: nothing changes and nothing is said.
        {"2\n999\nNobody Here\n1\n", three_records},
    };
    for (const auto& c : cases) {
        suite::TempDir own;
        suite::write_file(own / "clients.txt", three_clients);
        // The list shows the register in memory and the save then puts it on disk, so both are
        // checked after the same edit.
        auto t = suite::run_in(own.path(), "clientdesk", c.input + "4\n5\n6\n");
        ASSERT_TRUE(suite::finished(t));
        // The same edit_screen is expected in all three cases. The unknown account 999 is also
        // asked for names and a balance, so only the list and the file show that the edit had no
        // effect.
        EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu + edit_screen + menu +
                                            list_screen(c.listed) + menu + saved(3) + menu +
                                            pause));
        EXPECT_EQ(suite::read_file(own / "clients.txt"), file_of(c.listed)) << c.input;
    }
}

TEST_F(ClientDesk, EditChangesEveryClientWithThatAccount)
{
    // Account 7 stands twice. The add dialog refuses a taken account, but a file may hold
    // duplicates and they load without being called damage.
    const std::string contents = "3\n7 Ana Ilieva 1\n8 Boris Petrov 2\n7 Vera Koleva 3\n";
    write_clients(contents);
    auto t = suite::run_in(dir.path(), "clientdesk", "2\n7\nDimo Dimov\n9\n4\n6\n");
    EXPECT_TRUE(suite::whole_run(
        t, start(contents, 3) + menu + edit_screen + menu +
               list_screen({"7 Dimo Dimov 9", "8 Boris Petrov 2", "7 Dimo Dimov 9"}) + menu +
               pause));
}

TEST_F(ClientDesk, DeleteNamesTheClientsThatStayAndKeepsTheirOrder)
{
    // names_printed holds the first names of the clients that remain, in register order. The cases
    // remove the first, the middle and the last client, the three positions where closing the gap
    // differs.
    struct Case {
        int account;
        std::string names_printed;
        std::vector<std::string> left;
    } cases[] = {
        {1001, "Boris\nVera\n", {"1002 Boris Petrov -20", "1003 Vera Koleva 7300"}},
        {1002, "Ana\nVera\n", {"1001 Ana Ilieva 500", "1003 Vera Koleva 7300"}},
        {1003, "Ana\nBoris\n", {"1001 Ana Ilieva 500", "1002 Boris Petrov -20"}},
    };
    for (const auto& c : cases) {
        suite::TempDir own;
        suite::write_file(own / "clients.txt", three_clients);
        auto t = suite::run_in(own.path(), "clientdesk",
                               "3\n" + std::to_string(c.account) + "\n4\n5\n6\n");
        ASSERT_TRUE(suite::finished(t));
        // saved(2) shows that the count went down with the deletion; the file comparison then
        // shows the same count on its first line.
        EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu +
                                            delete_screen(c.names_printed, true, c.account) + menu +
                                            list_screen(c.left) + menu + saved(2) + menu + pause));
        EXPECT_EQ(suite::read_file(own / "clients.txt"), file_of(c.left)) << c.account;
    }
}

TEST_F(ClientDesk, DeleteRemovesEveryClientWithThatAccount)
{
    const std::string contents = "3\n7 Ana Ilieva 1\n8 Boris Petrov 2\n7 Vera Koleva 3\n";
    write_clients(contents);
    auto t = suite::run_in(dir.path(), "clientdesk", "3\n7\n5\n6\n");
    // One deletion takes out the first and the last record, both with account 7. Only Boris is
    // named as staying, and the count falls from 3 to 1.
    EXPECT_TRUE(suite::whole_run(t, start(contents, 3) + menu + delete_screen("Boris\n", true, 7) +
                                        menu + saved(1) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), "1\n8 Boris Petrov 2\n");
}

TEST_F(ClientDesk, ATakenAccountAsksForTheWholeClientAgain)
{
    write_clients(three_clients);
    // 1002 is in the file; 2000 is taken by the client added just before.
    auto t = suite::run_in(dir.path(), "clientdesk",
                           "1\n2000\nDimo Dimov\n10\n"
                           "1\n1002\n2000\n2001\nElena Stoeva\n20\n"
                           "4\n6\n");
    const std::string taken = "\n Account already exist!\n";
    // The second add is refused twice, for 1002 and then for 2000, before 2001 is accepted. The
    // heading and account prompt come back each time, but the screen is cleared only once. The
    // account is checked as soon as it is typed, so no name is asked for a refused one.
    EXPECT_TRUE(suite::whole_run(
        t, start(three_clients, 3) + menu + add_screen + menu + cls + entry + taken + entry +
               taken + entry + names_and_balance + menu +
               list_screen({"1001 Ana Ilieva 500", "1002 Boris Petrov -20", "1003 Vera Koleva 7300",
                            "2000 Dimo Dimov 10", "2001 Elena Stoeva 20"}) +
               menu + pause));
}

TEST_F(ClientDesk, AnUnknownChoiceShowsTheWholeMenuAgain)
{
    // These cover numbers outside the menu, a word, and a number too large for a 32-bit int. "x 4"
    // checks that the rest of a refused line is dropped: if the 4 were read as the next choice,
    // the client list would appear.
    for (std::string choice : {"9", "0", "-1", "7", "abc", "99999999999", "x 4"}) {
        suite::TempDir own;
        auto t = suite::run_in(own.path(), "clientdesk", choice + "\n6\n");
        ASSERT_TRUE(suite::finished(t));
        // The menu appears exactly twice, once for the refused choice and once for the exit, with
        // no error text between them.
        EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + menu + pause));
        EXPECT_TRUE(fs::is_empty(own.path())) << choice;
    }
}

TEST_F(ClientDesk, ExitWithoutSavingLeavesTheFileAsItWas)
{
    write_clients(three_clients);
    // All three kinds of change are made before leaving: 2000 is added, 1001 becomes Ani Ilieva
    // and 1003 is deleted. The names printed by the deletion, Ani, Boris and Dimo, prove that the
    // first two had taken effect in memory.
    auto t = suite::run_in(dir.path(), "clientdesk",
                           "1\n2000\nDimo Dimov\n10\n2\n1001\nAni Ilieva\n1\n3\n1003\n6\n");
    EXPECT_TRUE(suite::whole_run(
        t, start(three_clients, 3) + menu + add_screen + menu + edit_screen + menu +
               delete_screen("Ani\nBoris\nDimo\n", true, 1003) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), three_clients);
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});

    // A fresh start must show the three original clients, so none of the unsaved changes reached
    // the disk by another way.
    t = suite::run_in(dir.path(), "clientdesk", "4\n6\n");
    EXPECT_TRUE(suite::whole_run(
        t, start(three_clients, 3) + menu + list_screen(three_records) + menu + pause));
}

TEST_F(ClientDesk, ExitWithoutSavingCreatesNoFile)
{
    auto t = suite::run_in(dir.path(), "clientdesk", "1\n2000\nDimo Dimov\n10\n6\n");
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + add_screen + menu + pause));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// A failed save says so in one line, never "File is saved!", and leaves
// whatever stood at clients.txt as it was.
TEST_F(ClientDesk, ASaveThatCannotReplaceTheFileIsReportedAsFailed)
{
    // A directory stands where the file should be: no one can put a file there.
    fs::create_directory(clients());
    // The start text is the one for no file, since a directory is not read as a register. The
    // client can still be added in memory; only the save fails.
    auto t = suite::run_in(dir.path(), "clientdesk", "1\n2000\nDimo Dimov\n10\n5\n6\n");
    EXPECT_TRUE(
        suite::whole_run(t, no_file_start + menu + add_screen + menu + not_saved + menu + pause));
    EXPECT_TRUE(fs::is_directory(clients()));
    EXPECT_TRUE(fs::is_empty(clients()));
    // The failed save must also clear up after itself, so a leftover working file would show up in
    // this listing.
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

TEST_F(ClientDesk, WhatAnInterruptedSaveLeftBehindDoesNotBlockTheNext)
{
    write_clients(three_clients);
    // A directory and a read-only file occupy two plausible working names. A save that insisted on
    // one of these fixed names would fail here, so it has to be able to write under another.
    fs::create_directory(dir / "clients.txt.new");
    suite::write_file(dir / "clients.txt.tmp", "stale");
    fs::permissions(dir / "clients.txt.tmp", fs::perms::owner_read);
    auto t = suite::run_in(dir.path(), "clientdesk", "3\n1001\n5\n6\n");
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu +
                                        delete_screen("Boris\nVera\n", true, 1001) + menu +
                                        saved(2) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()),
              file_of({"1002 Boris Petrov -20", "1003 Vera Koleva 7300"}));
    // Both obstacles are still there afterwards. A save does not clean up by the "clients.txt."
    // prefix alone; the tests of leftover files further down show which names it does remove.
    EXPECT_EQ(suite::entries(dir.path()),
              (std::vector<std::string>{"clients.txt", "clients.txt.new", "clients.txt.tmp"}));
}

// The file size limit stops a write part-way, as a full disk would.
class FileSizeLimit {
public:
    // Resource limits belong to the process and are inherited by the programs it starts, which is
    // how a limit set in the test reaches clientdesk. The test itself is limited too for as long
    // as the object lives, so keep its scope down to the run alone.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged
        // process may raise the soft one again in the destructor.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        // The program itself must turn a write past the limit into an error.
        old_handler_ = ::signal(SIGXFSZ, SIG_DFL);
    }
    // Puts back both the limit and the signal handling, so that later tests in the same process
    // can write files of ordinary size again.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, old_handler_);
    }
    // A copy would restore the same settings a second time, perhaps after another limit had been
    // set, so copying is ruled out.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // The limits as they were before the constructor changed them. The constructor also starts its
    // limited version from this value, so the hard limit is carried over.
    rlimit old_{};
    void (*old_handler_)(int) = SIG_DFL;
};

TEST_F(ClientDesk, ASaveCutShortPartWayKeepsTheOldFileWhole)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows has no file-size limit";
    write_clients(three_clients);  // 66 bytes
    // Declared outside the block so that the transcript outlives the limit and the checks run
    // without it.
    suite::Transcript t;
    {
        // With two clients added, the new file would need 106 bytes: 2 for the count, 64 for the
        // old records, then 19 and 21. The limit of 80 lets the write begin and stops it inside
        // the last two records, while the old file of 66 bytes is well within it.
        FileSizeLimit limit(80);
        t = suite::run_in(dir.path(), "clientdesk",
                          "1\n2000\nDimo Dimov\n10\n1\n2001\nElena Stoeva\n20\n5\n6\n");
    }
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu + add_screen + menu +
                                        add_screen + menu + not_saved + menu + pause));
    // The old file is complete although the write stopped part-way, so the cut-off bytes can't
    // have been written over it. The listing below shows that the partial file was removed as
    // well.
    EXPECT_EQ(suite::read_file(clients()), three_clients);
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

// A save puts a new file in the old one's place; it keeps the old one's
// permissions, so that a register only its owner may read stays so.
TEST_F(ClientDesk, ASaveKeepsThePermissionsOfTheFileItReplaces)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows files have no POSIX permissions";
    write_clients(three_clients);
    // Mode 0600, set before the run. The content check further down shows that a new register was
    // really written, so the permissions compared after it are those of the saved file and not of
    // one left alone.
    fs::permissions(clients(), fs::perms::owner_read | fs::perms::owner_write);
    auto t = suite::run_in(dir.path(), "clientdesk", "3\n1002\n5\n6\n");
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu +
                                        delete_screen("Ana\nVera\n", true, 1002) + menu + saved(2) +
                                        menu + pause));
    EXPECT_EQ(suite::read_file(clients()), "2\n1001 Ana Ilieva 500\n1003 Vera Koleva 7300\n");
    EXPECT_EQ(fs::status(clients()).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

TEST_F(ClientDesk, DeletingAnAccountNobodyHasSaysSoAndChangesNothing)
{
    write_clients(three_clients);
    // Here 777 is the account, and then come list, save and exit. All three first names are
    // printed, because everyone stays when nobody matches.
    auto t = suite::run_in(dir.path(), "clientdesk", "3\n777\n4\n5\n6\n");
    EXPECT_TRUE(suite::whole_run(
        t, start(three_clients, 3) + menu + delete_screen("Ana\nBoris\nVera\n", false, 777) + menu +
               list_screen(three_records) + menu + saved(3) + menu + pause));
    // Saving an unchanged register gives back the same bytes, so loading and saving lose nothing
    // for a file in the normal form.
    EXPECT_EQ(suite::read_file(clients()), three_clients);
}

TEST_F(ClientDesk, DeletingFromAnEmptyRegisterSaysNoClientHasTheAccount)
{
    // The 5 is read as the account to delete and not as the save choice, so nothing is saved in
    // this run.
    auto t = suite::run_in(dir.path(), "clientdesk", "3\n5\n6\n");
    EXPECT_TRUE(
        suite::whole_run(t, no_file_start + menu + delete_screen("", false, 5) + menu + pause));
}

TEST_F(ClientDesk, AFullRegisterSaysSoAndLeavesTheNewClientOut)
{
    const std::string full = "\n The register is full (100 clients)! The client is not added.\n";
    // With 99 loaded there is room for one more, making 100. With 100 the add is refused. With 101
    // the file is still loaded in full and saved as 101: the limit holds for adding, not for
    // loading, so a larger file does not lose clients.
    struct Case {
        int loaded;
        bool added;
    } cases[] = {{99, true}, {100, false}, {101, false}};
    for (const auto& c : cases) {
        std::vector<std::string> records;
        // Gives records such as "1 Name1 Family 0". The accounts run from 1 to at most 101, so
        // 5000 is free in all the cases and a refusal can only come from the register being full.
        for (int i = 1; i <= c.loaded; ++i)
            records.push_back(std::to_string(i) + " Name" + std::to_string(i) + " Family 0");
        const std::string contents = file_of(records);
        suite::TempDir own;
        suite::write_file(own / "clients.txt", contents);
        auto t = suite::run_in(own.path(), "clientdesk", "1\n5000\nNew Client\n1\n5\n6\n");
        ASSERT_TRUE(suite::finished(t));
        if (c.added) records.push_back("5000 New Client 1");
        // The refusal comes after the balance prompt, so the whole client has been typed by then.
        // The saved counts are 100, 100 and 101 for the three cases.
        EXPECT_TRUE(suite::whole_run(
            t, start(contents, c.loaded) + menu + add_screen + (c.added ? "" : full) + menu +
                   saved(static_cast<int>(records.size())) + menu + pause));
        EXPECT_EQ(suite::read_file(own / "clients.txt"), file_of(records)) << c.loaded;
    }
}

// The one line a load adds when the file is damaged at record `at`.
std::string damaged(int at, const std::string& copy = "clients.txt.damaged")
{
    // Starts with a line break because the count line before it has none. The name of the copy is
    // announced at load time, before anything is saved, so it must already be the name that the
    // save will use.
    return "\n The file is damaged at record " + std::to_string(at) +
           ": the records after it were not loaded. The next save keeps the file as " + copy + ".";
}

// Carries the clear-screen marker for the whole save, so the saved text that follows it has to be
// used without its own.
std::string kept_as(const std::string& copy)
{
    return cls + " The damaged file is kept as " + copy + ".\n";
}

TEST_F(ClientDesk, ADamagedFileGivesTheWholeRecordsBeforeTheFirstBadOne)
{
    // Loading stops at the first record that isn't whole, so wherever damaged_at is not 0 it is
    // the number loaded plus one. A count of 2000000000 with two good records loads both and
    // reports record 3. A negative count is damage only when records follow it: "-1" alone passes
    // as an empty register, "-2" with a record does not.
    struct Case {
        std::string contents;
        std::vector<std::string> loaded;
        int damaged_at;  // 0: the file is whole
    } cases[] = {
        {"3\n1001 Ana Ilieva 500\n", {"1001 Ana Ilieva 500"}, 2},
        {"2\n1001 Ana Ilieva 500\n1002 Boris Pet", {"1001 Ana Ilieva 500"}, 2},
        {"2\n1001 Ana Ilieva 500\n1002 Boris Petrov", {"1001 Ana Ilieva 500"}, 2},
        {"3\n1001 Ana Ilieva 500\nx1002 Boris Petrov -20\n1003 Vera Koleva 7300\n",
         {"1001 Ana Ilieva 500"},
         2},
        {"2\n1001 Ana Ilieva 99999999999\n1002 Boris Petrov -20\n", {}, 1},
        {"2\n1001 Ana Ilieva 500\n1002 Boris Petrov\n", {"1001 Ana Ilieva 500"}, 2},
        {"-2\n1001 Ana Ilieva 500\n", {}, 1},
        {"2000000000\n1001 Ana Ilieva 500\n1002 Boris Petrov -20\n",
         {"1001 Ana Ilieva 500", "1002 Boris Petrov -20"},
         3},
        {"99999999999\n1001 Ana Ilieva 500\n", {}, 1},
        {"three\n1001 Ana Ilieva 500\n", {}, 1},
        {"\n \n", {}, 0},
        {"-1\n", {}, 0},
        // More records than the count: those after it are not lost either.
        {"1\n1001 Ana Ilieva 500\n1002 Boris Petrov -20\n", {"1001 Ana Ilieva 500"}, 2},
        // A NUL byte can be no part of a name.
        {"2\n1001 \0 Ilieva 500\n1002 Boris Petrov -20\n"s, {}, 1},
        {"2\n1001 Ana Ilieva 500\n1002 Bo\0ris Petrov -20\n"s, {"1001 Ana Ilieva 500"}, 2},
        // A record the register cannot hold whole is damage at its own
        // number: a name of more than 19 characters (not bytes), a balance
        // that is no whole number.
        {"1\n1001 ABCDEFGHIJKLMNOPQRS Ilieva 500\n", {"1001 ABCDEFGHIJKLMNOPQRS Ilieva 500"}, 0},
        {"2\n1001 Ana Ilieva 500\n1002 ABCDEFGHIJKLMNOPQRST Petrov -20\n",
         {"1001 Ana Ilieva 500"},
         2},
        {"1\n1001 Благовестаанастасия Ilieva 5\n", {"1001 Благовестаанастасия Ilieva 5"}, 0},
        {"1\n1001 Ana Абвгдежзийклмнопрстуфхцчшщъьюя 5\n", {}, 1},
        {"2\n1001 Ana Ilieva 500.5\n1002 Boris Petrov -20\n", {}, 1},
        {"2\n+1001 Ana Ilieva 500\n1002 Boris Petrov +-20\n", {"1001 Ana Ilieva 500"}, 2},
        {"1.5\n1001 Ana Ilieva 500\n", {}, 1},
        // A word longer than any field is never read into memory whole.
        {"1\n1001 Ana Ilieva " + std::string(5000, '7') + "\n", {}, 1},
    };
    for (const auto& c : cases) {
        suite::TempDir own;
        suite::write_file(own / "clients.txt", c.contents);
        // Saves twice on purpose. Only the first save has a damaged file to keep; the second finds
        // the whole file just written and must give the plain message.
        auto t = suite::run_in(own.path(), "clientdesk", "4\n5\n5\n6\n");
        ASSERT_TRUE(suite::finished(t));
        const int n = static_cast<int>(c.loaded.size());
        // Keeping the damaged file and saving are one screen. Both helper texts start with the
        // marker, so the second one's is cut off.
        const std::string first_save =
            c.damaged_at ? kept_as("clients.txt.damaged") + saved(n).substr(cls.size()) : saved(n);
        // For a damaged file the extra line stands between the start text and the first menu. For
        // a whole one nothing is put there, not even for the file of blanks, which does show the
        // count line, unlike a file of 0 bytes.
        EXPECT_TRUE(suite::whole_run(
            t, start(c.contents, n) + (c.damaged_at ? damaged(c.damaged_at) : "") + menu +
                   list_screen(c.loaded) + menu + first_save + menu + saved(n) + menu + pause));
        // The saved file has a corrected count and the normal form: the record typed as "+1001" is
        // written back as 1001.
        EXPECT_EQ(suite::read_file(own / "clients.txt"), file_of(c.loaded)) << c.contents;
        // The copy must match the original byte for byte, including NULs, bad records and the
        // 5000-digit word. For a whole file no copy may appear.
        if (c.damaged_at)
            EXPECT_EQ(suite::read_file(own / "clients.txt.damaged"), c.contents);
        else
            EXPECT_FALSE(fs::exists(own / "clients.txt.damaged")) << c.contents;
    }
}

TEST_F(ClientDesk, ADamagedRecordInTheMiddleLosesNothingAtTheNextSave)
{
    // Record 2 has a word for a balance. Record 3 is good but comes after it, so it isn't loaded
    // and would be lost if the save did not keep the original file.
    const std::string contents =
        "3\n1001 Ana Ilieva 500\n1002 Boris Petrov abc\n1003 Vera Koleva 7300\n";
    write_clients(contents);
    // The usual name for the copy is already taken. It must not be overwritten, as it may be the
    // only trace of earlier damage, so the new copy gets the suffix ".2".
    suite::write_file(dir / "clients.txt.damaged", "an older copy");
    auto t = suite::run_in(dir.path(), "clientdesk", "5\n6\n");
    const std::string copy = "clients.txt.damaged.2";
    EXPECT_TRUE(suite::whole_run(t, start(contents, 1) + damaged(2, copy) + menu + kept_as(copy) +
                                        saved(1).substr(cls.size()) + menu + pause));
    // Vera's record survives only in this copy; the register saved below holds Ana alone.
    EXPECT_EQ(suite::read_file(dir / copy), contents);
    EXPECT_EQ(suite::read_file(dir / "clients.txt.damaged"), "an older copy");
    EXPECT_EQ(suite::read_file(clients()), file_of({"1001 Ana Ilieva 500"}));
}

TEST_F(ClientDesk, ATypedNameIsNeverEmptyNorHoldsANul)
{
    // One NUL as a first name, then one inside a name: both asked again.
    const std::string input =
        "1\n5\n\0\nJo\0hn\nJohn\nSmith\n100\n"s + "1\n6\nAna\nIlieva\n7\n5\n6\n";
    auto t = suite::run_in(dir.path(), "clientdesk", input);
    // names_and_balance brings a first-name prompt of its own, so there are three in all: for the
    // lone NUL, for the name with a NUL inside, and for "John", which is accepted. A refused word
    // is dropped whole, so "hn" does not turn up as a name.
    const std::string asked_again =
        cls + entry + "\n First name: \n First name: " + names_and_balance;
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + asked_again + menu + add_screen + menu +
                                        saved(2) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), file_of({"5 John Smith 100", "6 Ana Ilieva 7"}));

    // Loading treats a NUL in a name as damage, so a typed one that got through would make the
    // saved file unreadable from that record on. This start shows both clients and no damage line.
    t = suite::run_in(dir.path(), "clientdesk", "4\n6\n");
    EXPECT_TRUE(suite::whole_run(t, start(file_of({"5 John Smith 100", "6 Ana Ilieva 7"}), 2) +
                                        menu + list_screen({"5 John Smith 100", "6 Ana Ilieva 7"}) +
                                        menu + pause));
}

TEST_F(ClientDesk, OnlyARegularFileIsReadOrReplaced)
{
    // A FIFO with nobody at the other end blocks a plain open for reading, so the program has to
    // find out what stands at the path before it reads.
    ASSERT_EQ(::mkfifo(clients().c_str(), 0600), 0);
    auto t = suite::run_in(dir.path(), "clientdesk", "5\n6\n");
    ASSERT_TRUE(suite::finished(t));  // a FIFO opened for reading would wait forever
    // The FIFO counts as no file at the start, but the save must not put a register in its place
    // either.
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + not_saved + menu + pause));
    EXPECT_TRUE(fs::is_fifo(clients()));
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

TEST_F(ClientDesk, AReadOnlyFileIsLeftAloneAndTheSaveSaysSo)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    suite::Options options;
    // Permission bits don't stop a privileged user, so the program has to run without privileges
    // for the closed file to mean anything. Where that can't be arranged, the reason returned is
    // given for the skip.
    if (auto why = suite::without_privileges(options)) GTEST_SKIP() << *why;
    // In a folder anybody may write: only the file is closed.
    write_clients(three_clients);
    // Replacing a file by renaming needs write permission on the folder, not on the file. With the
    // folder open to all, such a replacement would succeed, so the program must itself respect the
    // file's read-only mode.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(clients(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    options.directory = dir.path();
    auto t = suite::run("clientdesk", "3\n1001\n5\n6\n", options);
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu +
                                        delete_screen("Boris\nVera\n", true, 1001) + menu +
                                        not_saved + menu + pause));
    // The deletion was made in memory only: the file on disk still has all three clients, 1001
    // among them.
    EXPECT_EQ(suite::read_file(clients()), three_clients);
    EXPECT_EQ(suite::entries(dir.path()), std::vector<std::string>{"clients.txt"});
}

TEST_F(ClientDesk, TypedNamesKeepAtMostNineteenCharacters)
{
    const std::string math_a = "\U0001D538";  // four bytes of UTF-8
    std::string many_a, nineteen_a;
    // 25 of these characters take 100 bytes and the 19 that are kept take 76. Cutting by bytes
    // instead would keep fewer letters or split one in the middle.
    for (int i = 0; i < 25; ++i) many_a += math_a;
    for (int i = 0; i < 19; ++i) nineteen_a += math_a;
    // Limits are counted in characters, as when a file is loaded, but a typed name that is too
    // long is shortened where a long one in a file is damage. "Ivan" with 40 letters a and two
    // more keeps 4 + 15 = 19.
    struct Case {
        std::string typed, kept;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRS"},
        {"Благовестаанастасия", "Благовестаанастасия"},  // 19 letters, 38 bytes
        {"Абвгдежзийклмнопрстуфхцчшщъьюя", "Абвгдежзийклмнопрст"},
        {"Ivan" + std::string(40, 'a') + "ов", "Ivan" + std::string(15, 'a')},
        {many_a, nineteen_a},
        {std::string(60, '\x80'), std::string(19, '\x80')},  // stray bytes count one each
    };
    for (const auto& c : cases) {
        suite::TempDir own;
        // The long word is typed as first name and surname in an add, and again as first name in
        // an edit, so all three ways in are covered. The part cut off must be thrown away: if
        // "TUVWXYZ" stayed in the input, it would be taken as the surname and shift what follows.
        auto t = suite::run_in(own.path(), "clientdesk",
                               "1\n1001\n" + c.typed + " " + c.typed +
                                   "\n5\n"
                                   "1\n1002\nAna Ilieva\n6\n"
                                   "2\n1002\n" +
                                   c.typed +
                                   " Petrov\n7\n"
                                   "4\n5\n6\n");
        ASSERT_TRUE(suite::finished(t));
        const std::vector<std::string> records = {"1001 " + c.kept + " " + c.kept + " 5",
                                                  "1002 " + c.kept + " Petrov 7"};
        EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + add_screen + menu + add_screen +
                                            menu + edit_screen + menu + list_screen(records) +
                                            menu + saved(2) + menu + pause));
        EXPECT_EQ(suite::read_file(own / "clients.txt"), file_of(records)) << c.typed;
    }
}

TEST_F(ClientDesk, TextWhereANumberBelongsAsksTheSamePromptAgain)
{
    write_clients(three_clients);
    // Seven values are expected to be numbers here and five wrong ones are mixed in: a word and an
    // oversized number for the new account, "many" for its balance, "x" and "-" in the edit, and
    // "?" in the delete — see the repeated prompts below.
    auto t = suite::run_in(dir.path(), "clientdesk",
                           "1\nabc\n99999999999\n2000\nDimo Dimov\nmany\n10\n"
                           "2\nx\n2000\nDimo Dimov\n-\n11\n"
                           "3\n?\n1001\n"
                           "5\n6\n");
    // A wrong value repeats only its own prompt; the screen is not cleared, and the names already
    // typed are kept. The account asked for three times and the balance asked for twice belong to
    // the same add.
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu + cls + entry +
                                        "\n Account: \n Account: " + names_and_balance +
                                        "\n Ballance: " + menu + cls +
                                        "\n Input account for edit: \n Input account for edit: "
                                        "\n Enter data for new client:\n" +
                                        names_and_balance + "\n Ballance: " + menu + cls +
                                        "\n Input account for delete: \n Input account for delete: "
                                        "Boris\nVera\nDimo\n\n Account deleted!\n" +
                                        menu + saved(3) + menu + pause));
    // The balance of 2000 is 11, from the edit, and not the 10 it was added with, so the value
    // after the refused "-" was the one used.
    EXPECT_EQ(suite::read_file(clients()),
              "3\n1002 Boris Petrov -20\n1003 Vera Koleva 7300\n2000 Dimo Dimov 11\n");
}

TEST_F(ClientDesk, EndOfInputEndsTheProgramAtOnceLeavingTheFileAlone)
{
    write_clients(three_clients);
    const std::string begin = start(three_clients, 3);
    // shown stops at the prompt that was waiting when the input ran out, with no message and no
    // pause after it. The cases at a choice end in board and not in menu, because the line break
    // that menu adds comes only once a choice has been read.
    struct Case {
        std::string input, shown;
    } cases[] = {
        {"", begin + board},
        {"1\n", begin + menu + cls + entry},
        {"1\n2000\nDimo", begin + menu + cls + entry + "\n First name: \n Last name: "},
        {"1\n2000\nDimo Dimov\n", begin + menu + cls + entry + names_and_balance},
        {"1\n2000\nDimo Dimov\n10\n", begin + menu + add_screen + board},
        {"2\n1001\n", begin + menu + cls +
                          "\n Input account for edit: \n Enter data for new client:\n"
                          "\n First name: "},
        {"3\n", begin + menu + cls + "\n Input account for delete: "},
        {"4\n", begin + menu + list_screen(three_records) + board},
    };
    // The cases can share one directory because none may change the file. That includes the one
    // where a client is added completely before the input ends: leaving this way does not save.
    for (const auto& c : cases) {
        // In the sanitizer build: with the stack not counted as holding memory,
        // nodes left to a local of main when input ends would show as a leak.
        suite::Options options;
        // Read by the leak checker when the program is built with it; in other builds the variable
        // has no effect and the cases check only the text and the file.
        options.environment = {{"LSAN_OPTIONS", "use_stacks=0:use_registers=0"}};
        auto t = suite::run_in(dir.path(), "clientdesk", c.input, options);
        ASSERT_TRUE(suite::finished(t));
        EXPECT_TRUE(suite::whole_run(t, c.shown));
        EXPECT_EQ(suite::read_file(clients()), three_clients) << c.input;
    }
}

TEST_F(ClientDesk, ThePeoplesBuildShowsTheSameDesk)
{
    suite::Options options;
    options.directory = dir.path();
    // This run goes through run_terminal, so the expected text is put together without the
    // clear-screen markers that add_screen and saved() would bring.
    auto t = suite::run_terminal("clientdesk", "1\n1001\nAna Ilieva\n500\n5\n6\n", options);
    // No markers and no escape sequences on a pipe: the text, and the pause's own line.
    EXPECT_TRUE(suite::whole_run(t, no_file_start + menu + entry + names_and_balance + menu +
                                        " Saved information for 1 clients. "
                                        "\n\t\t-------------------- File is saved! "
                                        "----------------\n" +
                                        menu + "Press any key to continue . . . \n"));
    EXPECT_EQ(suite::read_file(clients()), "1\n1001 Ana Ilieva 500\n");
}

// ---- Saves that meet a full disk, another program, a closed folder --------

// Under a file-size limit a copy of a large damaged file would be cut short:
// the damaged file is kept by a second name instead, which copies nothing,
// and this save and every later one succeed.
TEST_F(ClientDesk, ADamagedFileIsKeptWholeOnAFullDiskAndLaterSavesSucceed)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows has no file-size limit";
    // The balance of 300 digits doesn't fit, which makes record 2 damaged, and it brings the file
    // to 341 bytes.
    const std::string contents =
        "2\n1001 Ana Ilieva 500\n1002 Boris Petrov " + std::string(300, '7') + "\n";
    write_clients(contents);
    suite::Transcript t;
    {
        // The limit lies between the two sizes that matter: the new register of one client needs
        // 22 bytes and fits, while a byte-by-byte copy of the 341 would stop at 100.
        FileSizeLimit limit(100);
        t = suite::run_in(dir.path(), "clientdesk", "5\n6\n");
    }
    EXPECT_TRUE(suite::whole_run(t, start(contents, 1) + damaged(2) + menu +
                                        kept_as("clients.txt.damaged") +
                                        saved(1).substr(cls.size()) + menu + pause));
    EXPECT_EQ(suite::read_file(dir / "clients.txt.damaged"), contents);
    EXPECT_EQ(suite::read_file(clients()), file_of({"1001 Ana Ilieva 500"}));

    // The next start finds a whole register of 22 bytes and gives no damage line, so nothing of
    // the earlier trouble carries over, and the kept copy stays as it is.
    t = suite::run_in(dir.path(), "clientdesk", "1\n2000\nDimo Dimov\n10\n5\n6\n");
    const std::vector<std::string> both = {"1001 Ana Ilieva 500", "2000 Dimo Dimov 10"};
    EXPECT_TRUE(suite::whole_run(t, start(file_of({"1001 Ana Ilieva 500"}), 1) + menu + add_screen +
                                        menu + saved(2) + menu + pause));
    EXPECT_EQ(suite::read_file(clients()), file_of(both));
    EXPECT_EQ(suite::entries(dir.path()),
              (std::vector<std::string>{"clients.txt", "clients.txt.damaged"}));
}

// The file a save writes first is the register's from its first byte: made
// with the register's own permissions (the owner's alone for a new one), and
// never over a file already there. Watched as the system call that makes it.
TEST_F(ClientDesk, TheFileASaveWritesFirstIsCreatedWithTheRegistersPermissions)
{
    if (suite::windows_build()) GTEST_SKIP() << "Windows files have no POSIX permissions";
    const fs::path strace = "/usr/bin/strace";
    if (!fs::exists(strace)) GTEST_SKIP() << "strace is not installed";
    struct Case {
        // Without a value there is no register before the run, which is the case where the program
        // must choose the permissions itself.
        std::optional<fs::perms> existing;
        // The end of the traced call. The mode is the last argument, so the comma and the bracket
        // tie the match to it and not to digits elsewhere in the line.
        std::string created;
    } cases[] = {
        {std::nullopt, ", 0600)"},
        {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, ", 0640)"}};
    for (const auto& c : cases) {
        suite::TempDir own;
        if (c.existing) {
            suite::write_file(own / "clients.txt", three_clients);
            fs::permissions(own / "clients.txt", *c.existing);
        }
        const fs::path log = own / "calls.log";
        suite::Options options;
        options.directory = own.path();
        // -f follows child processes as well, -qq leaves out the tracer's own notices, and -o
        // sends the trace to a file so that it doesn't mix with the program's output.
        options.arguments = {"-f",
                             "-qq",
                             "-e",
                             "trace=open,openat,creat",
                             "-o",
                             log.string(),
                             suite::trace_program("clientdesk").string()};
        auto t = suite::run_process(strace, "5\n6\n", options);
        const std::string traced = suite::read_file(log);
        // A trace without a single open means that tracing was refused, since starting a program
        // normally opens files. That says nothing about clientdesk, so the test is skipped and not
        // failed.
        if (traced.find("open") == std::string::npos)
            GTEST_SKIP() << "strace cannot trace here: " << t.errors;
        std::istringstream calls(traced);
        std::string call, creation;
        while (std::getline(calls, call))
            if (call.find("\"clients.txt.") != std::string::npos &&
                call.find("O_CREAT") != std::string::npos) {
                // The first creating call for a name that continues after "clients.txt." is the
                // one wanted; the dot keeps out calls on the register itself. If there is none,
                // creation stays empty and both checks below fail.
                creation = call;
                break;
            }
        // O_EXCL makes the creation fail when the name exists, so a file or link already there
        // can't be opened and written over.
        EXPECT_NE(creation.find("O_EXCL"), std::string::npos) << creation;
        // The mode is checked in the creating call itself: setting it afterwards would leave a
        // moment when the file had other permissions, which a look at the finished file can't
        // show.
        EXPECT_NE(creation.find(c.created), std::string::npos) << creation;
        // The log lies in the same directory, so it has to go before the listing is compared.
        fs::remove(log);
        EXPECT_EQ(suite::entries(own.path()), std::vector<std::string>{"clients.txt"});
    }
}

// A save leaves no file of an interrupted one behind, but never takes away
// the file of a save that is still running (here held by the test).
TEST_F(ClientDesk, ASaveRemovesWhatInterruptedSavesLeftButNotARunningSavesFile)
{
    if (suite::windows_build()) GTEST_SKIP() << "the test holds the file with a POSIX lock";
    write_clients(three_clients);
    // Names with only digits between "clients.txt." and ".tmp" are treated as leftovers of saves.
    // The two files below miss that pattern, one with a word in place of the digits and one
    // without the ending, and must stay.
    for (const char* name : {"clients.txt.123456.tmp", "clients.txt.7.tmp", "clients.txt.88.tmp"})
        suite::write_file(dir / name, "an interrupted save");
    suite::write_file(dir / "clients.txt.running.tmp", "not of a save");
    suite::write_file(dir / "clients.txt.99", "not of a save");
    const fs::path running = dir / "clients.txt.4242.tmp";
    suite::write_file(running, "a save still running");
    // The lock belongs to this open file, so the descriptor has to stay open during the run.
    // O_CLOEXEC keeps it from being passed on to the program under test.
    int fd = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The file's name fits the pattern of a leftover, so the lock is the only thing that tells it
    // from the three that are removed.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto t = suite::run_in(dir.path(), "clientdesk", "5\n6\n");
    ::close(fd);
    EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu + saved(3) + menu + pause));
    // Of the four files with a number and the .tmp ending only the locked one is left, along with
    // the two that are not of a save.
    EXPECT_EQ(suite::entries(dir.path()),
              (std::vector<std::string>{"clients.txt", "clients.txt.4242.tmp", "clients.txt.99",
                                        "clients.txt.running.tmp"}));
    EXPECT_EQ(suite::read_file(running), "a save still running");
}

// Two desks open on one register: the second to save does not replace the
// clients the first saved, says so, and keeps its own register whole.
TEST_F(ClientDesk, TheSecondOfTwoProgramsToSaveKeepsItsRegisterBesideTheFile)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    write_clients(three_clients);
    suite::SessionOptions in_dir;
    in_dir.directory = dir.path();
    suite::PtySession second(suite::terminal_program("clientdesk"), {}, in_dir);
    // The prompt appears after the register has been loaded, so waiting for it makes sure that
    // this desk holds the three old clients before the other one saves. Without the wait the order
    // would be left to chance.
    ASSERT_TRUE(second.wait_for("Your choice: "));

    auto first = suite::run_in(dir.path(), "clientdesk", "1\n2000\nDimo Dimov\n10\n5\n6\n");
    EXPECT_TRUE(suite::whole_run(
        first, start(three_clients, 3) + menu + add_screen + menu + saved(4) + menu + pause));

    const std::string refused =
        " File is not saved: another program has saved clients.txt since it was loaded, it is "
        "left as it was. This register is kept as clients.txt.unsaved.";
    // This desk now holds the three old clients and 2001, but not 2000. Saving that over the file
    // would lose the other desk's client.
    second.send("1\n2001\nElena Stoeva\n20\n5\n");
    ASSERT_TRUE(second.wait_for(refused)) << second.output();
    // Saving again after a refusal must be refused again, since the file is still not the one this
    // desk loaded. The kept register is then brought up to date with the deletion.
    second.send("3\n1001\n5\n6\n");
    ASSERT_TRUE(second.wait_for("Press any key"));
    // The pause before the end waits for a key on a terminal, so one is sent to let the program
    // finish.
    second.send("x");
    EXPECT_EQ(second.wait_exit(), 0);
    auto output = second.output();
    EXPECT_EQ(output.find("File is saved!"), std::string::npos) << output;
    // The second search starts one character after the first match, so it succeeds only if the
    // refusal was printed for both saves.
    EXPECT_NE(output.find(refused, output.find(refused) + 1), std::string::npos) << output;

    EXPECT_EQ(suite::read_file(clients()),
              "4\n1001 Ana Ilieva 500\n"
              "1002 Boris Petrov -20\n1003 Vera Koleva 7300\n"
              "2000 Dimo Dimov 10\n");
    // The state at the second refused save: 1001 is deleted and 2001 is there. The copy from the
    // first refusal would still have had 1001.
    EXPECT_EQ(suite::read_file(dir / "clients.txt.unsaved"),
              file_of({"1002 Boris Petrov -20", "1003 Vera Koleva 7300", "2001 Elena Stoeva 20"}));
    EXPECT_EQ(suite::entries(dir.path()),
              (std::vector<std::string>{"clients.txt", "clients.txt.unsaved"}));
}

// A folder that takes no new file, with a file that can be written: the file
// is written in place; where that write is cut short, the save says so
// instead of claiming the old file is left as it was.
TEST_F(ClientDesk, AFolderThatTakesNoNewFileHasTheFileWrittenInPlace)
{
    if (suite::windows_build()) GTEST_SKIP() << "wine runs as one user only";
    const std::string cut_short =
        cls +
        " File is not saved: writing clients.txt failed part-way, it may not hold every "
        "client.\n";
    // The new register takes 46 bytes. With a limit of 20 the file ends up as "2", a line break
    // and "1002 Boris Petrov ", stopping just before the balance. The remaining old bytes are gone
    // too, which is why this failure can't use the text of not_saved.
    struct Case {
        rlim_t file_size_limit;
        std::string shown;
        std::string left;
    } cases[] = {
        {RLIM_INFINITY, saved(2), file_of({"1002 Boris Petrov -20", "1003 Vera Koleva 7300"})},
        {20, cut_short, file_of({"1002 Boris Petrov -20", "1003 Vera Koleva 7300"}).substr(0, 20)},
    };
    for (const auto& c : cases) {
        suite::TempDir own;
        suite::write_file(own / "clients.txt", three_clients);
        // Read and write for everyone, so the other user that the program runs as may write the
        // file even though it doesn't own it.
        fs::permissions(own / "clients.txt", fs::perms::all & ~fs::perms::owner_exec &
                                                 ~fs::perms::group_exec & ~fs::perms::others_exec);
        suite::Options options;
        options.directory = own.path();
        // The folder's rights bind another user.
        if (auto why = suite::without_privileges(options)) GTEST_SKIP() << *why;
        // Read and search but no write: the file can be reached, but no new one can be made beside
        // it, which rules out the usual way of writing a new file and putting it in place.
        fs::permissions(own.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        suite::Transcript t;
        {
            // The unlimited case goes through the same code, so the two runs differ only in how
            // far the write gets.
            FileSizeLimit limit(c.file_size_limit);
            t = suite::run("clientdesk", "3\n1001\n5\n6\n", options);
        }
        // Write permission is given back before the checks, because the directory can't be emptied
        // and removed without it.
        fs::permissions(own.path(), fs::perms::all);
        EXPECT_TRUE(suite::whole_run(t, start(three_clients, 3) + menu +
                                            delete_screen("Boris\nVera\n", true, 1001) + menu +
                                            c.shown + menu + pause));
        EXPECT_EQ(suite::read_file(own / "clients.txt"), c.left);
        // Neither outcome leaves a second file, so the register's own name is the only place to
        // look for what was written.
        EXPECT_EQ(suite::entries(own.path()), std::vector<std::string>{"clients.txt"});
    }
}

}  // namespace
