// clientdesk: the client register of GOLDEN FALCON CREDITS, kept in
// "clients.txt" between runs, held in memory as a first-in-first-out queue.
#include <charconv>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <console/console.h>
#include <console/files.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr const char* clients_file = "clients.txt";
// A damaged file is kept under this name at the first save after its load.
constexpr const char* damaged_copy = "clients.txt.damaged";
// A register that cannot replace the file, because another program has saved
// it since it was loaded, is kept under this name.
constexpr const char* unsaved_copy = "clients.txt.unsaved";
// A save writes "clients.txt.NUMBER.tmp" first.
constexpr std::string_view temporary_prefix = "clients.txt.", temporary_suffix = ".tmp";

constexpr int name_chars = 19;
// 19 characters of UTF-8, up to four bytes each, and the terminator.
constexpr std::size_t name_size = name_chars * 4 + 1;

constexpr int capacity = 100;

}  // namespace

struct client {
    int account;
    char fname[name_size];
    char lname[name_size];
    int ballance;
};

struct Queue {
    client key;
    Queue* next;
};

client gp;

void push(Queue*& first, Queue*& last, const client& num)
{
    Queue* node = new Queue{num, nullptr};
    if (last) last->next = node;
    last = node;
    if (!first) first = node;
}

int pop(Queue*& first, Queue*& last, client& num)
{
    if (!first) return 0;
    Queue* old = first;
    num = old->key;
    first = old->next;
    if (!first) last = nullptr;
    delete old;
    return 1;
}

namespace {

// A name holds at most 19 characters, whether typed or read from the file:
// longer ones are cut, never half a character.
void set_name(char (&field)[name_size], const std::string& word)
{
    std::string_view kept = console::first_characters(word, name_chars);
    kept.copy(field, kept.size());
    field[kept.size()] = '\0';
}

// A NUL byte would end the name early, or leave it empty: the saved line
// would then lose a field and the next load would read every record shifted.
bool is_name(const std::string& word)
{
    return !word.empty() && word.find('\0') == std::string::npos;
}

// Asked again with its prompt until the word can be a name.
std::string ask_name(std::string_view prompt)
{
    for (;;) {
        std::cout << prompt;
        std::string word = console::read_word();
        if (is_name(word)) return word;
    }
}

bool is_regular_or_missing(const char* file)
{
    std::error_code error;
    auto status = std::filesystem::status(file, error);
    return std::filesystem::is_regular_file(status) ||
           status.type() == std::filesystem::file_type::not_found;
}

bool is_free(const std::string& name)
{
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() ==
           std::filesystem::file_type::not_found;
}

// A fresh name beside clients.txt that no other file has, so that a file left
// behind by an interrupted save can never block the next one.
std::string temporary_name()
{
    std::random_device random;
    for (;;) {
        std::string name = std::string(temporary_prefix) + std::to_string(random() % 1000000000u) +
                           std::string(temporary_suffix);
        if (is_free(name)) return name;
    }
}

bool is_temporary(std::string_view name)
{
    if (name.size() <= temporary_prefix.size() + temporary_suffix.size() ||
        name.substr(0, temporary_prefix.size()) != temporary_prefix ||
        name.substr(name.size() - temporary_suffix.size()) != temporary_suffix)
        return false;
    name = name.substr(temporary_prefix.size(),
                       name.size() - temporary_prefix.size() - temporary_suffix.size());
    return name.find_first_not_of("0123456789") == std::string_view::npos;
}

// The first of base, base.2, base.3 ... that no file has yet.
std::string unused_name(std::string_view base)
{
    std::string name(base);
    for (int n = 2; !is_free(name); ++n) name = std::string(base) + "." + std::to_string(n);
    return name;
}

// A new client and an edited one are asked their names and balance alike.
void enter_names_and_balance(client& c)
{
    set_name(c.fname, ask_name("\n First name: "));
    set_name(c.lname, ask_name("\n Last name: "));
    c.ballance = console::ask<int>("\n Ballance: ");
}

// A whole word as an int, as formatted input reads one, with nothing after
// it: "500.5" is no balance.
std::optional<int> whole_number(std::string_view word)
{
    bool plus = !word.empty() && word[0] == '+';
    if (plus) word.remove_prefix(1);
    if (word.empty() || (plus && word[0] == '-')) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

// The next word of the file, unless it is longer than any field can hold: a
// file of one endless word is not read into memory whole.
bool read_field(std::istream& in, std::string& word)
{
    constexpr auto longest = static_cast<std::streamsize>(name_size);
    return in >> std::setw(longest) >> word && word.size() < name_size;
}

// A name read from the file must fit its field whole: one cut short would
// lose the rest of it at the next save.
bool fits_name(const std::string& word)
{
    return is_name(word) && console::character_count(word) <= name_chars;
}

// ---- Saving: the file is replaced whole, never left half written ----------

// The permissions a save gives the file: those of the register it replaces,
// or, for a new register, its owner's alone.
std::filesystem::perms register_mode()
{
    std::error_code error;
    auto old = std::filesystem::status(clients_file, error);
    if (!error && std::filesystem::is_regular_file(old)) return old.permissions();
    return std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
}

// A file a save writes beside clients.txt, held from its creation to the end
// of the save, so that no other save takes it for one an interruption left.
struct temporary_file {
    std::string name;
    console::held_file hold;
};

// Nothing where the folder takes no new file.
std::optional<temporary_file> create_temporary(std::filesystem::perms mode)
{
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = temporary_name();
        if (!console::create_new_file(name, mode)) {
            if (is_free(name)) return std::nullopt;
            continue;
        }
        console::held_file hold(name, true);
        // Removed by another save before it could be held: another name.
        if (hold.held() && hold.named(name)) return temporary_file{name, std::move(hold)};
    }
    return std::nullopt;
}

// Removes what interrupted saves left behind: every temporary file that no
// running save holds.
void remove_abandoned_temporaries()
{
    std::error_code error;
    std::filesystem::directory_iterator entry(".", error), end;
    for (; !error && entry != end; entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (!is_temporary(name)) continue;
        console::held_file hold(name, false);
        std::error_code ignored;
        if (hold.held() && hold.named(name)) std::filesystem::remove(name, ignored);
    }
}

// Holds clients.txt as it is named now; not held where there is no such file.
console::held_file hold_register()
{
    console::held_file live;
    for (int tries = 0; tries < 100; ++tries) {
        live = console::held_file(clients_file, true);
        if (!live.held() || live.named(clients_file)) break;
    }
    return live;
}

// A second name for `file`, the first free one of base, base.2, base.3 ...;
// nothing where the file system has no hard links.
std::optional<std::string> link_under_free_name(const std::string& file, std::string_view base)
{
    std::string name(base);
    for (int n = 2;; ++n) {
        std::error_code error;
        std::filesystem::create_hard_link(file, name, error);
        if (!error) return name;
        if (is_free(name)) return std::nullopt;
        name = std::string(base) + "." + std::to_string(n);
    }
}

// A finished temporary file under the first free name of base.
std::optional<std::string> move_under_free_name(const std::string& file, std::string_view base)
{
    std::error_code error;
    auto name = link_under_free_name(file, base);
    if (name) {
        std::filesystem::remove(file, error);
        return name;
    }
    name = unused_name(base);
    std::filesystem::rename(file, *name, error);
    if (error) return std::nullopt;
    return name;
}

// Keeps the file a save is about to replace under a free name of base: a
// hard link, which copies nothing, or where the file system has none, a copy
// written to a temporary file first, so that a copy cut short never takes the
// name.
std::optional<std::string> keep_aside(std::string_view base, std::filesystem::perms mode)
{
    if (auto name = link_under_free_name(clients_file, base)) return name;
    auto copy = create_temporary(mode);
    if (!copy) return std::nullopt;
    std::error_code error;
    std::optional<std::string> name;
    if (std::filesystem::copy_file(clients_file, copy->name,
                                   std::filesystem::copy_options::overwrite_existing, error) &&
        console::sync_to_disk(copy->name))
        name = move_under_free_name(copy->name, base);
    if (!name) std::filesystem::remove(copy->name, error);
    return name;
}

void report_not_saved()
{
    std::cout << " File is not saved: " << clients_file
              << " could not be written, it is left as it was." << std::endl;
}

}  // namespace

class ClientData {
    int number;

public:
    Queue* first;
    Queue* last;

    ClientData() : number(0), first(nullptr), last(nullptr) {}
    ~ClientData() { clear(); }
    ClientData(const ClientData&) = delete;
    ClientData& operator=(const ClientData&) = delete;

    client input();
    int add_client(client& p);
    void edit_client(client& p, int n);
    int del_client(client& p, int n);
    void output();
    // Writes the register in the file's format; whether all of it was written.
    bool save(std::ofstream& ostr);
    void load(std::ifstream& istr);
    // Saves the register in clients.txt as safely as its folder allows, and
    // says how that went.
    void store();
    // Frees every node; the register is empty afterwards.
    void clear();

    // clients.txt as it stood when it was loaded or last saved (nothing: no
    // such file), so that a save sees where another program saved since.
    std::optional<console::file_state> known_as;

private:
    // Where the damaged file that was loaded is kept at the next save; empty
    // when the file loaded whole.
    std::string keep_damaged;
    // Where an earlier save of this run kept the register it could not save.
    std::string kept_unsaved;
    bool has_account(int account) const;
    bool write_to(const temporary_file& file);
    void store_in_place(const console::held_file& live);
    void report_saved(const std::string& damaged_kept);
};

bool ClientData::has_account(int account) const
{
    int seen = 0;
    for (Queue* q = first; q && seen < number; q = q->next, ++seen)
        if (q->key.account == account) return true;
    return false;
}

void ClientData::clear()
{
    client gone;
    while (pop(first, last, gone)) {
    }
    number = 0;
}

client ClientData::input()
{
    client c{};
    for (;;) {
        std::cout << "\n Enter data for new client:" << std::endl;
        c.account = console::ask<int>("\n Account: ");
        if (!has_account(c.account)) break;
        std::cout << "\n Account already exist!" << std::endl;
    }
    enter_names_and_balance(c);
    gp = c;
    return c;
}

int ClientData::add_client(client& p)
{
    if (number >= capacity) return 0;
    push(first, last, p);
    ++number;
    return 1;
}

void ClientData::edit_client(client& p, int n)
{
    for (Queue* q = first; q; q = q->next)
        if (q->key.account == n) q->key = p;
}

// Returns how many clients were removed, so that the screen can tell an
// account that was never there.
int ClientData::del_client(client& /*p*/, int n)
{
    Queue *kept_first = nullptr, *kept_last = nullptr;
    client c;
    int dropped = 0;
    while (pop(first, last, c)) {
        if (c.account == n) {
            ++dropped;
            continue;
        }
        push(kept_first, kept_last, c);
        std::cout << c.fname << std::endl;
    }
    while (pop(kept_first, kept_last, c)) push(first, last, c);
    number -= dropped;
    return dropped;
}

void ClientData::output()
{
    for (Queue* q = first; q; q = q->next)
        std::cout << "\n"
                  << q->key.account << " " << q->key.fname << " " << q->key.lname << " "
                  << q->key.ballance;
}

bool ClientData::save(std::ofstream& ostr)
{
    if (!ostr.is_open()) return false;
    ostr << number << std::endl;
    int written = 0;
    for (Queue* q = first; q && written < number; q = q->next, ++written)
        ostr << q->key.account << ' ' << q->key.fname << ' ' << q->key.lname << ' '
             << q->key.ballance << std::endl;
    ostr.close();
    return !ostr.fail();
}

bool ClientData::write_to(const temporary_file& file)
{
    std::ofstream ostr(file.name, std::ios::out | std::ios::trunc);
    return save(ostr) && console::sync_to_disk(file.name);
}

void ClientData::report_saved(const std::string& damaged_kept)
{
    if (!damaged_kept.empty())
        std::cout << " The damaged file is kept as " << damaged_kept << "." << std::endl;
    keep_damaged.clear();
    std::cout << " Saved information for " << number << " clients. ";
    std::cout << "\n\t\t-------------------- File is saved! ----------------" << std::endl;
}

// The register is written to a temporary file beside clients.txt, which
// replaces the old file only once it is whole on the disk: a save that fails
// leaves the old file as it was and says so. A damaged file that was loaded is
// first kept under its own name, so that no record it held is lost; a file
// another program saved since the load is never replaced.
void ClientData::store()
{
    const auto mode = register_mode();
    // Another program's save waits for this one, and this one for it.
    console::held_file live = hold_register();
    auto now = live.state();
    auto temporary = create_temporary(mode);
    std::error_code error;
    if (now && now != known_as) {
        std::optional<std::string> kept;
        if (temporary && write_to(*temporary)) {
            if (!kept_unsaved.empty()) {
                std::filesystem::rename(temporary->name, kept_unsaved, error);
                if (!error) kept = kept_unsaved;
            } else
                kept = move_under_free_name(temporary->name, unsaved_copy);
        }
        if (temporary && !kept) std::filesystem::remove(temporary->name, error);
        std::cout << " File is not saved: another program has saved " << clients_file
                  << " since it was loaded, it is left as it was.";
        if (kept) {
            kept_unsaved = *kept;
            std::cout << " This register is kept as " << *kept << ".";
        }
        std::cout << std::endl;
        return;
    }
    if (!temporary) {
        store_in_place(live);
        return;
    }
    bool saved = write_to(*temporary);
    std::string damaged_kept;
    if (saved && !keep_damaged.empty() && live.held()) {
        auto kept = keep_aside(damaged_copy, mode);
        saved = kept.has_value();
        damaged_kept = kept.value_or("");
    }
    // Taken before the rename: the file is the same under its new name.
    auto written = temporary->hold.state();
    if (saved) saved = console::replace_held_file(live, temporary->name, clients_file);
    if (!saved) {
        std::filesystem::remove(temporary->name, error);
        report_not_saved();
        return;
    }
    known_as = written;
    // The rename itself reaches the disk with the folder.
    console::sync_to_disk(std::filesystem::absolute(clients_file, error).parent_path());
    report_saved(damaged_kept);
}

// A folder that takes no new file, with a file that can be written: the file
// is written in place, as plain writing would, and flushed to the disk. A
// damaged file is not: it could not be kept first.
void ClientData::store_in_place(const console::held_file& live)
{
    std::ofstream ostr;
    if (live.held() && keep_damaged.empty())
        ostr.open(clients_file, std::ios::out | std::ios::trunc);
    if (!ostr.is_open()) {
        report_not_saved();
        return;
    }
    bool saved = save(ostr) && console::sync_to_disk(clients_file);
    known_as = live.state();
    if (saved) {
        report_saved("");
        return;
    }
    std::cout << " File is not saved: writing " << clients_file
              << " failed part-way, it may not hold every client." << std::endl;
}

// The records that can be read whole are loaded, up to the first bad one and
// never more than the count. Whatever else the file holds is not lost: the
// load says where the damage starts, and the next save keeps the file.
void ClientData::load(std::ifstream& istr)
{
    int count = 0;
    bool whole = true;
    std::string word;
    if (istr >> std::setw(static_cast<std::streamsize>(name_size)) >> word) {
        auto counted = whole_number(word);
        whole = counted.has_value();
        count = counted.value_or(0);
    }
    int loaded = 0;
    for (; whole && loaded < count; ++loaded) {
        std::string account, fname, lname, ballance;
        whole = read_field(istr, account) && read_field(istr, fname) && read_field(istr, lname) &&
                read_field(istr, ballance);
        auto a = whole_number(account), b = whole_number(ballance);
        if (!whole || !a || !b || !fits_name(fname) || !fits_name(lname)) {
            whole = false;
            break;
        }
        client c{};
        c.account = *a;
        c.ballance = *b;
        set_name(c.fname, fname);
        set_name(c.lname, lname);
        push(first, last, c);
        ++number;
    }
    // What was not loaded must be nothing but white space.
    istr.clear();
    if (istr.is_open() && whole && !(istr >> std::ws).eof()) whole = false;
    std::cout << "\nClients loaded: " << loaded << " clients. ";
    if (whole) return;
    keep_damaged = unused_name(damaged_copy);
    std::cout << "\n The file is damaged at record " << loaded + 1
              << ": the records after it were not loaded. The next save keeps the file as "
              << keep_damaged << ".";
}

namespace {

constexpr std::string_view menu_lines[] = {
    "\n\t\t+-----------------------------------------------+",
    "\n\t\t|     $$$     GOLDEN FALCON CREDITS      $$$    |",
    "\n\t\t+-----------------------------------------------+",
    "\n\t\t|\t\t1.Add new client\t\t|",
    "\n\t\t|\t\t2.Edit client\t\t\t|",
    "\n\t\t|\t\t3.Delete client\t\t\t|",
    "\n\t\t|\t\t4.List of clients\t\t|",
    "\n\t\t|\t\t5.Save data in file\t\t|",
    "\n\t\t|\t\t6.Exit\t\t\t\t|",
    "\n\t\t+-----------------------------------------------+",
};

constexpr std::string_view rule = "-----------------------------------------------";

void start_up(ClientData& ob)
{
    // Only a regular file is read: opening a FIFO would wait for a writer
    // forever. Anything else counts as no file.
    // A save running in another program ends before the file is read.
    console::held_file live = hold_register();
    ob.known_as = live.state();
    std::ifstream ff;
    std::error_code error;
    if (std::filesystem::is_regular_file(clients_file, error)) ff.open(clients_file);
    ff.seekg(0, std::ios::end);
    std::streamoff end = ff.tellg();
    // What is no regular file (a directory) reports no size that fits.
    int length = end >= 0 && end <= INT_MAX ? static_cast<int>(end) : -1;
    ff.seekg(0, std::ios::beg);
    std::cout << "Length of the file: " << length << " bytes. ";
    if (length != 0) ob.load(ff);
}

int menu()
{
    console::write_lines(menu_lines);
    std::cout << std::endl;
    std::cout << "\n\n\t\t\t\t Your choice: ";
    auto m = console::read_number<int>();
    std::cout << std::endl;
    return m.value_or(0);  // not a number: like any other unknown choice
}

void add_screen(ClientData& ob)
{
    console::clear_screen();
    ob.input();
    if (!ob.add_client(gp))
        std::cout << "\n The register is full (" << capacity
                  << " clients)! The client is not added." << std::endl;
}

void edit_screen(ClientData& ob)
{
    console::clear_screen();
    int n = console::ask<int>("\n Input account for edit: ");
    std::cout << "\n Enter data for new client:" << std::endl;
    client p{};
    p.account = n;
    enter_names_and_balance(p);
    ob.edit_client(p, n);
}

void delete_screen(ClientData& ob)
{
    console::clear_screen();
    int n = console::ask<int>("\n Input account for delete: ");
    if (ob.del_client(gp, n))
        std::cout << "\n Account deleted!" << std::endl;
    else
        std::cout << "\n No client has account " << n << "!" << std::endl;
}

void list_screen(ClientData& ob)
{
    console::clear_screen();
    std::cout << "\n List of clients:" << std::endl;
    std::cout << rule;
    ob.output();
    std::cout << "\n" << rule;
}

void save_screen(ClientData& ob)
{
    console::clear_screen();
    // Writing the file in place would fail on what is no regular file and on
    // a file that cannot be written: the save keeps that meaning.
    std::error_code error;
    if (!is_regular_or_missing(clients_file) ||
        (std::filesystem::exists(clients_file, error) &&
         !std::ofstream(clients_file, std::ios::out | std::ios::app))) {
        report_not_saved();
        return;
    }
    remove_abandoned_temporaries();
    ob.store();
}

}  // namespace

int main()
{
    // Static, so that its nodes are freed also where the end of input ends
    // the program in the middle of a screen.
    static ClientData ob;
    start_up(ob);
    for (int m = 0; m != 6;) {
        m = menu();
        switch (m) {
        case 1: add_screen(ob); break;
        case 2: edit_screen(ob); break;
        case 3: delete_screen(ob); break;
        case 4: list_screen(ob); break;
        case 5: save_screen(ob); break;
        default: break;
        }
    }
    console::pause_for_key();
    return 0;
}
