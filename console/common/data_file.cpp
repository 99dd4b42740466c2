// A data file read once and saved whole: the policy that keeps every save
// whole and every record somewhere, over each system's file operations
// (file_system.h).
#include <utility>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include <console/files.h>

#include "common/file_system.h"

namespace console {
namespace {

namespace fs = std::filesystem;
using file_system::fault;
using file_system::handle;

// Another program's save takes milliseconds: a hold kept longer is no save,
// and the program goes on without it rather than hang.
constexpr auto patience = std::chrono::seconds(5);
// A wait shorter than this is a save in progress and goes unmentioned.
constexpr auto unnoticed = std::chrono::milliseconds(500);

save_cause cause_of(fault why)
{
    switch (why) {
    case fault::no_space: return save_cause::no_space;
    case fault::size_limit: return save_cause::size_limit;
    case fault::busy: return save_cause::held;
    default: return save_cause::unknown;
    }
}

save_outcome failed(fault why) { return {save_result::not_written, cause_of(why), "", ""}; }

bool is_free(const fs::path& name)
{
    std::error_code error;
    return fs::symlink_status(name, error).type() == fs::file_type::not_found;
}

// The n-th name of a series: base, base.2, base.3 ...
fs::path numbered(const fs::path& base, int n)
{
    return n == 1 ? base : fs::path(base.string() + "." + std::to_string(n));
}

// The file a name stands for: a symbolic link's target, saved in its own
// folder, shown as the program's folder sees it.
fs::path target_of(const fs::path& name)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(name, error))) return name;
    fs::path target = fs::weakly_canonical(name, error);
    if (error) return name;
    fs::path shown = target.lexically_proximate(fs::current_path(error));
    return error || shown.empty() ? target : shown;
}

fs::path folder_of(const fs::path& file)
{
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Holds `file` as it is named now. Another program's hold is waited for a
// few seconds at most, and said so once the wait is long enough to be seen.
handle hold_named(const fs::path& file, fault& why)
{
    const auto start = std::chrono::steady_clock::now();
    bool said = false;
    for (int replaced = 0;;) {
        handle live = file_system::hold(file, why);
        if (live.is_open()) {
            if (file_system::names(live, file)) return live;
            // Replaced between the open and the hold: held again, as named now.
            if (++replaced < 100) continue;
            why = fault::other;
            return {};
        }
        auto waited = std::chrono::steady_clock::now() - start;
        if (why != fault::busy || waited >= patience) return {};
        if (!said && waited >= unnoticed) {
            std::cout << " Waiting up to "
                      << std::chrono::duration_cast<std::chrono::seconds>(patience).count()
                      << " seconds for another program to let go of " << file.string() << "."
                      << std::endl;
            said = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A save's own file beside `file`, "NAME.NUMBER.tmp": a fresh name each
// time, so that a file an interrupted save left can never block the next.
struct temporary {
    fs::path name;
    handle file;
};

bool is_temporary_of(const std::string& name, const std::string& leaf)
{
    const std::string suffix = ".tmp";
    if (name.size() <= leaf.size() + 1 + suffix.size() || name.compare(0, leaf.size(), leaf) != 0 ||
        name[leaf.size()] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    std::string number =
        name.substr(leaf.size() + 1, name.size() - leaf.size() - 1 - suffix.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
}

std::optional<temporary> create_temporary(const fs::path& file, fs::perms mode, fault& why)
{
    std::random_device random;
    for (int tries = 0; tries < 100; ++tries) {
        fs::path name = file.string() + "." + std::to_string(random() % 1000000000u) + ".tmp";
        handle made = file_system::create(name, mode, why);
        // Busy: another save took the file just made for one left behind.
        if (!made.is_open() && why != fault::exists && why != fault::busy) return std::nullopt;
        // Another save may take a file it cannot hold for one left behind.
        if (made.is_open() && file_system::names(made, name))
            return temporary{name, std::move(made)};
    }
    return std::nullopt;
}

void remove_temporary(temporary& t)
{
    t.file = handle();
    std::error_code ignored;
    fs::remove(t.name, ignored);
}

// Removes what interrupted saves left beside `file`: every temporary file
// that no running save holds.
void remove_abandoned_temporaries(const fs::path& file)
{
    const std::string leaf = file.filename().string();
    std::error_code error;
    fs::directory_iterator entry(folder_of(file), error), end;
    for (; !error && entry != end; entry.increment(error)) {
        if (!is_temporary_of(entry->path().filename().string(), leaf)) continue;
        fault why;
        handle abandoned = file_system::hold(entry->path(), why);
        std::error_code ignored;
        if (abandoned.is_open() && file_system::names(abandoned, entry->path()))
            fs::remove(entry->path(), ignored);
    }
}

// A second name for the held file, the first free one of its series from
// `first`; failing that (no hard links), a copy made whole before it takes
// the name.
std::optional<fs::path> keep_aside(const fs::path& file, const handle& live, const fs::path& base,
                                   int first, fault& why)
{
    for (int n = first;; ++n) {
        why = file_system::link_new(file, numbered(base, n));
        if (why == fault::none) return numbered(base, n);
        if (why != fault::exists) break;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto copy = create_temporary(file, file_system::permissions(live), why);
    if (!in || !copy) return std::nullopt;
    why = file_system::write_whole(copy->file, bytes);
    for (int n = first; why == fault::none || why == fault::exists; ++n) {
        why = file_system::move_new(copy->name, numbered(base, n));
        if (why == fault::none) return numbered(base, n);
        if (why != fault::exists) break;
    }
    remove_temporary(*copy);
    return std::nullopt;
}

// Which of a series `name` is: 1 for the base itself.
int number_in(const fs::path& name, const fs::path& base)
{
    const std::string n = name.string(), b = base.string();
    if (n == b || n.size() <= b.size() + 1) return 1;
    return std::stoi(n.substr(b.size() + 1));
}

// Keeps the damaged file that was read under its own name before it is
// replaced; false, with the outcome set, where it cannot be kept.
bool keep_damaged_file(std::string& damaged, const fs::path& file, const handle& live,
                       save_outcome& outcome)
{
    if (damaged.empty() || !live.is_open()) return true;
    const fs::path base = file.string() + ".damaged";
    fault why;
    auto kept = keep_aside(file, live, base, number_in(damaged, base), why);
    if (!kept) {
        outcome = failed(why);
        return false;
    }
    file_system::sync_to_disk(folder_of(file));
    outcome.damaged_kept_as = kept->string();
    damaged.clear();
    return true;
}

// Content that cannot replace the file is kept beside it, "NAME.unsaved":
// again under the name this run gave it before where that file is still
// the one it wrote, else under the next free name, never over another's.
save_outcome keep_unsaved(std::string& unsaved, std::optional<file_state>& unsaved_state,
                          const fs::path& file, std::string_view content, fs::perms mode)
{
    save_outcome outcome;
    fault why;
    auto fresh = create_temporary(file, mode, why);
    if (!fresh) return failed(why);
    why = file_system::write_whole(fresh->file, content);
    const auto written = file_system::state(fresh->file);
    if (why == fault::none && !unsaved.empty() && unsaved_state &&
        file_system::names(unsaved_state, unsaved) &&
        file_system::state(fs::path(unsaved)) == unsaved_state &&
        file_system::names(written, fresh->name)) {
        handle none;
        if (file_system::replace(none, fresh->name, unsaved) == fault::none) {
            if (!file_system::names(written, unsaved))
                return {save_result::not_written, save_cause::interfered, "", ""};
            unsaved_state = written;
            outcome.kept_as = unsaved;
            file_system::sync_to_disk(folder_of(file));
            return outcome;
        }
    }
    const fs::path base = file.string() + ".unsaved";
    for (int n = 1; why == fault::none || why == fault::exists; ++n) {
        why = file_system::move_new(fresh->name, numbered(base, n));
        if (why == fault::none && !file_system::names(written, numbered(base, n)))
            return {save_result::not_written, save_cause::interfered, "", ""};
        if (why == fault::none) {
            unsaved = numbered(base, n).string();
            unsaved_state = written;
            outcome.kept_as = unsaved;
            file_system::sync_to_disk(folder_of(file));
            return outcome;
        }
        if (why != fault::exists) break;
    }
    remove_temporary(*fresh);
    return failed(why);
}

}  // namespace

bool open_regular_file(std::ifstream& stream, const std::filesystem::path& file)
{
    std::error_code error;  // what cannot be looked at is no regular file either
    if (fs::is_regular_file(file, error)) stream.open(file);
    return stream.is_open();
}

// Three bytes that are not the whole mark are the text's own: read back.
std::istream& skip_byte_order_mark(std::istream& stream)
{
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (stream.peek() != static_cast<unsigned char>(mark[0])) return stream;
    const auto start = stream.tellg();
    char read[3] = {};
    stream.read(read, sizeof read);
    if (stream.gcount() == 3 && std::string_view(read, 3) == mark) return stream;
    stream.clear();
    stream.seekg(start);
    return stream;
}

std::string_view describe(save_cause cause)
{
    switch (cause) {
    case save_cause::no_space: return "no space left on the device";
    case save_cause::size_limit: return "the file-size limit was reached";
    case save_cause::held: return "another program holds it";
    case save_cause::unreadable: return "it could not be read, so what it holds would be lost";
    case save_cause::interfered: return "another user moved the new file while it was written";
    case save_cause::unknown: break;
    }
    return "";
}

data_file::data_file(std::filesystem::path name) : name_(std::move(name)) {}

bool data_file::open(std::ifstream& stream)
{
    const fs::path file = target_ = target_of(name_);
    fault why;
    // A save running in another program ends before the file is read; one
    // that never lets go is not waited for.
    handle live = hold_named(file, why);
    known_ = live.is_open() ? file_system::state(live) : file_system::state(file);
    file_system::remember(file, known_);
    bool opened = open_regular_file(stream, file);
    std::error_code error;
    unreadable_ = !opened && fs::is_regular_file(file, error);
    return opened;
}

std::string data_file::keep_damaged()
{
    const fs::path base = (target_.empty() ? target_of(name_) : target_).string() + ".damaged";
    int n = 1;
    while (!is_free(numbered(base, n))) ++n;
    damaged_ = numbered(base, n).string();
    return damaged_;
}

// The content is written to a new file beside the old one, which replaces
// the old file only once it is whole on the disk. A damaged file that was
// read is first kept under its own name; a file another program saved since
// it was read is never replaced.
save_outcome data_file::save(std::string_view content)
{
    if (target_.empty()) target_ = target_of(name_);
    const fs::path file = target_;
    // A name that stands for another file than the one read (a link put in
    // its place since) is no longer this file's: the content stays beside it.
    if (target_of(name_) != target_) {
        save_outcome kept = keep_unsaved(unsaved_, unsaved_state_, file, content,
                                         fs::perms::owner_read | fs::perms::owner_write);
        kept.result = save_result::changed;
        return kept;
    }
    std::error_code error;
    const auto type = fs::symlink_status(file, error).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular)
        return failed(fault::other);
    if (unreadable_) return {save_result::not_written, save_cause::unreadable, "", ""};
    remove_abandoned_temporaries(file);

    fault why = fault::none;
    handle live = hold_named(file, why);
    if (!live.is_open() && type == fs::file_type::regular) return failed(why);
    // A file this program may not write stays as it is, as plain writing
    // would have left it.
    handle in_place;
    if (live.is_open()) {
        in_place = file_system::open_to_rewrite(file, why);
        if (!in_place.is_open()) return failed(why);
    }
    const fs::perms mode = live.is_open() ? file_system::permissions(live)
                                          : fs::perms::owner_read | fs::perms::owner_write;
    // A file removed since it was read holds nothing to lose: it is made anew.
    const auto now = file_system::state(live);
    if ((now && now != known_) || file_system::changed_elsewhere(file)) {
        save_outcome kept = keep_unsaved(unsaved_, unsaved_state_, file, content, mode);
        kept.result = save_result::changed;
        return kept;
    }

    save_outcome outcome;
    auto fresh = create_temporary(file, mode, why);
    // Where the new file cannot have the old one's owner and group, the old
    // file is written in place rather than given away.
    if (fresh && live.is_open() && !file_system::take_owner(fresh->file, live)) {
        remove_temporary(*fresh);
        fresh.reset();
    }
    // Windows replaces no file that is open, even here.
    if (fresh) in_place = handle();
    if (!fresh) {
        if (!in_place.is_open()) return failed(why);
        if (!keep_damaged_file(damaged_, file, live, outcome)) return outcome;
        why = file_system::write_whole(in_place, content);
        // Written part-way, the file is still this program's own to save.
        known_ = file_system::state(live);
        file_system::sync_to_disk(folder_of(file));
        file_system::remember(file, known_);
        outcome.result = why == fault::none ? save_result::saved : save_result::cut_short;
        outcome.cause = cause_of(why);
        return outcome;
    }

    why = file_system::write_whole(fresh->file, content);
    if (why != fault::none) {
        remove_temporary(*fresh);
        return failed(why);
    }
    if (!keep_damaged_file(damaged_, file, live, outcome)) {
        remove_temporary(*fresh);
        return outcome;
    }
    // What is renamed must still be the file written, and after the rename
    // the file's name must stand for it: another user who can write in the
    // folder may have put something else under either name.
    const auto written = file_system::state(fresh->file);
    bool interfered = !file_system::names(fresh->file, fresh->name);
    if (!interfered) {
        why = file_system::replace(live, fresh->name, file);
        if (why != fault::none) {
            remove_temporary(*fresh);
            save_outcome not_replaced = failed(why);
            not_replaced.damaged_kept_as = outcome.damaged_kept_as;
            return not_replaced;
        }
        interfered = !file_system::names(written, file);
    }
    if (interfered) {
        save_outcome kept = keep_unsaved(unsaved_, unsaved_state_, file, content, mode);
        kept.result = save_result::not_written;
        kept.cause = save_cause::interfered;
        kept.damaged_kept_as = outcome.damaged_kept_as;
        return kept;
    }
    known_ = written;
    file_system::sync_to_disk(folder_of(file));
    file_system::remember(file, known_);
    outcome.result = save_result::saved;
    return outcome;
}

}  // namespace console
