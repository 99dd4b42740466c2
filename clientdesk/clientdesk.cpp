// clientdesk: the client register of GOLDEN FALCON CREDITS, kept in
// "clients.txt" between runs, held in memory as a first-in-first-out queue.
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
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
std::string fresh_name(std::string_view base)
{
    std::random_device random;
    for (;;) {
        std::string name = std::string(base) + "." + std::to_string(random() % 1000000000u);
        if (is_free(name)) return name;
    }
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
    void save(std::ofstream& ostr, const std::string& written_to);
    void load(std::ifstream& istr);
    // Frees every node; the register is empty afterwards.
    void clear();

private:
    // Where the damaged file that was loaded is kept at the next save; empty
    // when the file loaded whole.
    std::string keep_damaged;
    bool has_account(int account) const;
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

// ostr is open on a fresh file beside clients.txt, named written_to. The old
// file is replaced only once the new one is written, closed and on the disk
// without error, so a save that fails leaves it as it was, and says so
// instead of claiming success. A damaged file that was loaded is first kept
// under its own name, so that no record it held is lost.
void ClientData::save(std::ofstream& ostr, const std::string& written_to)
{
    bool created = ostr.is_open();
    ostr << number << std::endl;
    int written = 0;
    for (Queue* q = first; q && written < number; q = q->next, ++written)
        ostr << q->key.account << ' ' << q->key.fname << ' ' << q->key.lname << ' '
             << q->key.ballance << std::endl;
    if (created) ostr.close();

    bool saved = created && !ostr.fail() && console::sync_to_disk(written_to);
    std::error_code error;
    if (saved) {
        // The new file takes over the old one's permissions, so that a register
        // kept private stays private after a save.
        auto old = std::filesystem::status(clients_file, error);
        if (!error && std::filesystem::is_regular_file(old))
            std::filesystem::permissions(written_to, old.permissions(), error);
        error.clear();
    }
    if (saved && !keep_damaged.empty())
        saved = std::filesystem::copy_file(clients_file, keep_damaged, error) &&
                console::sync_to_disk(keep_damaged);
    if (saved) {
        std::filesystem::rename(written_to, clients_file, error);
        saved = !error;
    }
    if (!saved) {
        if (created) std::filesystem::remove(written_to, error);
        std::cout << " File is not saved: " << clients_file
                  << " could not be written, it is left as it was." << std::endl;
        return;
    }
    // The rename itself reaches the disk with the folder.
    console::sync_to_disk(std::filesystem::absolute(clients_file, error).parent_path());
    if (!keep_damaged.empty())
        std::cout << " The damaged file is kept as " << keep_damaged << "." << std::endl;
    keep_damaged.clear();
    std::cout << " Saved information for " << number << " clients. ";
    std::cout << "\n\t\t-------------------- File is saved! ----------------" << std::endl;
}

// The records that can be read whole are loaded, up to the first bad one and
// never more than the count. Whatever else the file holds is not lost: the
// load says where the damage starts, and the next save keeps the file.
void ClientData::load(std::ifstream& istr)
{
    int count = 0;
    bool counted = static_cast<bool>(istr >> count);
    bool whole = true;
    int loaded = 0;
    for (; counted && loaded < count; ++loaded) {
        client c{};
        std::string fname, lname;
        if (!(istr >> c.account >> fname >> lname >> c.ballance) || !is_name(fname) ||
            !is_name(lname)) {
            whole = false;
            break;
        }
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
        std::cout << " File is not saved: " << clients_file
                  << " could not be written, it is left as it was." << std::endl;
        return;
    }
    std::string written_to = fresh_name(clients_file);
    std::ofstream ff(written_to, std::ios::out | std::ios::trunc);
    ob.save(ff, written_to);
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
