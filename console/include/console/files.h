// A program's data files: read only where they are regular files, and
// rewritten whole, so that a crash, a power cut, a full disk or another
// program saving the same file never loses what the file held.
//
// On every backend a write past a file-size limit fails as an error the
// program can report, instead of ending the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// Opens `file` for reading where it is a regular file. A FIFO, a device or a
// folder under that name is not opened: reading it would wait forever or
// give nothing. False where nothing was opened.
bool open_regular_file(std::ifstream& stream, const std::filesystem::path& file);

// Skips the byte-order mark a Windows editor may write at the start of a
// UTF-8 text, so that what follows reads as the text itself. Used as
// `stream >> console::skip_byte_order_mark >> count`.
std::istream& skip_byte_order_mark(std::istream& stream);

// How a save ended.
enum class save_result {
    saved,        // the new content is the file's, whole, on the disk
    changed,      // another program saved the file since it was read: left
                  // as it is, the new content kept under `kept_as`
    not_written,  // nothing written: the file is left as it was
    cut_short,    // written in place and stopped part-way
};

// Why a save was not made, where that can be told.
enum class save_cause {
    unknown,
    no_space,    // the disk, or the user's quota, is full
    size_limit,  // the file would pass the file-size limit
    held,        // another program holds the file and did not let go
    unreadable,  // the file could not be read: replacing it would lose it
    interfered,  // another user changed the new file's name while it was saved
};

// The cause in words for a message, "no space left on the device"; empty
// where it cannot be told.
std::string_view describe(save_cause cause);

struct save_outcome {
    save_result result = save_result::not_written;
    save_cause cause = save_cause::unknown;
    // Where the content that could not be saved is kept; empty: nowhere.
    std::string kept_as;
    // Where the damaged file was kept aside by this save; empty: no such file.
    std::string damaged_kept_as;
};

// Which file a name stood for and how it stood: a file written again, or
// another file renamed into its place, has another state.
struct file_state {
    std::uint64_t device = 0, file = 0, size = 0;
    std::int64_t written = 0;  // the last write, in the system's own units
    bool operator==(const file_state& other) const
    {
        return device == other.device && file == other.file && size == other.size &&
               written == other.written;
    }
    bool operator!=(const file_state& other) const { return !(*this == other); }
};

// A file a program reads once and then saves whole, as often as asked. A
// save writes a new file beside the old one and renames it into place; it
// never writes through a name another user could have turned into a link,
// keeps the old file's owner, group and permissions (where it may not give
// them to a new file, it writes the old one in place), never replaces a file
// another program saved since this one read it (nor a backup it did not
// write itself), and waits a few seconds at most for another program's hold.
// A symbolic link under the file's name is followed: the file it names is
// saved, in that file's own folder.
class data_file {
public:
    explicit data_file(std::filesystem::path name);

    // Opens the file to read it, once any save of another program has ended.
    // False where it is missing or no regular file (nothing is opened).
    bool open(std::ifstream& stream);

    // What was read is not all the file held: the next save first keeps the
    // file as it is under the name returned, or the next free one after it.
    std::string keep_damaged();

    // Makes `content` the file's whole content.
    save_outcome save(std::string_view content);

private:
    std::filesystem::path name_;
    std::filesystem::path target_;     // the file the name stood for when read
    bool unreadable_ = false;          // a file was there that could not be read
    std::optional<file_state> known_;  // the file as read or last saved
    std::string damaged_;              // where a damaged file is to be kept
    std::string unsaved_;              // the last content this run kept aside
    std::optional<file_state> unsaved_state_;
};

}  // namespace console
