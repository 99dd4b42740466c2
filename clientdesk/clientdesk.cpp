// clientdesk: the client register of GOLDEN FALCON CREDITS, kept in
// "clients.txt" between runs, held in memory as a first-in-first-out queue.
#include <charconv>
#include <climits>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <console/console.h>
#include <console/files.h>
#include <console/input.h>
#include <console/text.h>

namespace {

constexpr const char* clients_file = "clients.txt";

// A name holds at most 19 characters, whether typed or read from the file:
// longer ones are cut, never half a character.
constexpr int name_chars = 19;
constexpr std::size_t name_size = console::field_size(name_chars);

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

// A new client and an edited one are asked their names and balance alike.
void enter_names_and_balance(client& c)
{
    console::copy_to_field(c.fname, ask_name("\n First name: "));
    console::copy_to_field(c.lname, ask_name("\n Last name: "));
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

// One record of the file, if the register can hold it whole.
std::optional<client> read_client(std::istream& in)
{
    std::string account, fname, lname, ballance;
    if (!read_field(in, account) || !read_field(in, fname) || !read_field(in, lname) ||
        !read_field(in, ballance))
        return std::nullopt;
    auto a = whole_number(account), b = whole_number(ballance);
    if (!a || !b || !fits_name(fname) || !fits_name(lname)) return std::nullopt;
    client c{};
    c.account = *a;
    c.ballance = *b;
    console::copy_to_field(c.fname, fname);
    console::copy_to_field(c.lname, lname);
    return c;
}

// The reason a save gives for itself, where it can tell one.
std::string because(console::save_cause cause)
{
    std::string_view why = console::describe(cause);
    return why.empty() ? "" : " (" + std::string(why) + ")";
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
    // Writes the register in the file's format.
    void save(std::ostream& ostr);
    void load(std::ifstream& istr);
    // Saves the register in clients.txt, whole, and says how that went.
    void store();
    // Frees every node; the register is empty afterwards.
    void clear();

    // clients.txt, read at start and saved whole: the console library keeps
    // every save whole and every client somewhere, whatever else touches it.
    console::data_file file{clients_file};

private:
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

void ClientData::save(std::ostream& ostr)
{
    ostr << number << std::endl;
    int written = 0;
    for (Queue* q = first; q && written < number; q = q->next, ++written)
        ostr << q->key.account << ' ' << q->key.fname << ' ' << q->key.lname << ' '
             << q->key.ballance << std::endl;
}

// A save that fails says why and leaves the old file as it was; a register
// that cannot replace the file is kept beside it, so that no client is lost.
void ClientData::store()
{
    std::ostringstream ostr;
    save(ostr);
    console::save_outcome saved = file.save(ostr.str());
    if (!saved.damaged_kept_as.empty())
        std::cout << " The damaged file is kept as " << saved.damaged_kept_as << "." << std::endl;
    switch (saved.result) {
    case console::save_result::saved:
        std::cout << " Saved information for " << number << " clients. ";
        std::cout << "\n\t\t-------------------- File is saved! ----------------" << std::endl;
        return;
    case console::save_result::changed:
        std::cout << " File is not saved: another program has saved " << clients_file
                  << " since it was loaded, it is left as it was.";
        break;
    case console::save_result::not_written:
        std::cout << " File is not saved: " << clients_file << " could not be written"
                  << because(saved.cause) << ", it is left as it was.";
        break;
    case console::save_result::cut_short:
        std::cout << " File is not saved: writing " << clients_file << " failed part-way"
                  << because(saved.cause) << ", it may not hold every client.";
        break;
    }
    if (!saved.kept_as.empty()) std::cout << " This register is kept as " << saved.kept_as << ".";
    std::cout << std::endl;
}

// The records that can be read whole are loaded, up to the first bad one and
// never more than the count. Whatever else the file holds is not lost: the
// load says where the damage starts, and the next save keeps the file.
void ClientData::load(std::ifstream& istr)
{
    std::optional<int> count = 0;
    std::string word;
    // A byte-order mark, as a Windows editor writes one, is no damage.
    if (istr >> console::skip_byte_order_mark >> std::setw(name_size) >> word)
        count = whole_number(word);
    bool whole = count.has_value();
    int loaded = 0;
    for (; whole && loaded < *count; ++loaded) {
        auto c = read_client(istr);
        whole = c.has_value();
        if (!whole) break;
        push(first, last, *c);
        ++number;
    }
    // What was not loaded must be nothing but white space.
    istr.clear();
    if (istr.is_open() && whole && !(istr >> std::ws).eof()) whole = false;
    std::cout << "\nClients loaded: " << loaded << " clients. ";
    if (whole) return;
    std::cout << "\n The file is damaged at record " << loaded + 1
              << ": the records after it were not loaded. The next save keeps the file as "
              << file.keep_damaged() << ".";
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
    std::ifstream ff;
    // Only a regular file is opened: a missing one, a FIFO or a folder shows
    // a length of -1.
    ob.file.open(ff);
    ff.seekg(0, std::ios::end);
    std::streamoff end = ff.tellg();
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
