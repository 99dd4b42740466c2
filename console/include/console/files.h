// Files that must survive a crash or a power cut, or another program saving
// the same file, the same with every backend.
//
// On every backend a write past a file-size limit fails as an error the
// program can report, instead of ending the program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace console {

// Flushes a file, or a folder's list of names, from the system's cache to
// the disk; false where that fails.
bool sync_to_disk(const std::filesystem::path& path);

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

// A regular file held open and locked: while this program holds it, another
// program's hold on the same file waits (or fails at once), and so does its
// save. The file itself stays free to read and write.
class held_file {
public:
    held_file() = default;
    // Holds `file`, waiting for another holder to let go, or not.
    held_file(const std::filesystem::path& file, bool wait);
    ~held_file();
    held_file(held_file&& other) noexcept;
    held_file& operator=(held_file&& other) noexcept;

    bool held() const { return handle_ != -1; }
    // The held file as it stands now; nothing where that cannot be told.
    std::optional<file_state> state() const;
    // Whether `file` still names the file held: no other file has been put
    // in its place, nor has it gone.
    bool named(const std::filesystem::path& file) const;

private:
    std::intptr_t handle_ = -1;
};

// Renames `from` over `to`, the name of the held file `target`: the hold
// lasts through the rename where the system lets a file held open be replaced
// (POSIX); on Windows it ends just before. False where the rename fails.
bool replace_held_file(held_file& target, const std::filesystem::path& from,
                       const std::filesystem::path& to);

// Creates `file`, which must not exist yet, with the permissions `mode` from
// its first byte, where the system keeps permissions; false where it exists
// or cannot be made.
bool create_new_file(const std::filesystem::path& file, std::filesystem::perms mode);

}  // namespace console
