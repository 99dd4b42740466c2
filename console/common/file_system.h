// The few file operations a safe save needs, which each system offers in
// its own calls: posix/file_system.cpp (also in the browser, whose file
// system takes the same calls), windows/files.cpp. The policy over them is
// common/data_file.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <console/files.h>

namespace console::file_system {

// What stopped an operation, as far as a save tells it apart.
enum class fault {
    none,
    exists,      // the name is taken
    busy,        // another program holds the file
    no_space,    // the disk or the quota is full
    size_limit,  // past the file-size limit
    refused,     // the system does not allow it (permissions, no hard links)
    other,
};

// A file this program has open; closed with the object.
class handle {
public:
    handle() = default;
    explicit handle(std::intptr_t value) : value_(value) {}
    ~handle();
    handle(handle&& other) noexcept : value_(other.value_) { other.value_ = -1; }
    handle& operator=(handle&& other) noexcept;
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;

    bool is_open() const { return value_ != -1; }
    std::intptr_t native() const { return value_; }

private:
    std::intptr_t value_ = -1;
};

// The regular file `file` opened to read and held: while held, another
// program's hold on it fails (`busy`), so two saves of one file never run
// at once. Never waits. Not open where that fails, with the reason in `why`.
handle hold(const std::filesystem::path& file, fault& why);

// The held file as it stands now; nothing where that cannot be told.
std::optional<file_state> state(const handle& file);
// The file `file` names as it stands now, held or not; nothing where no file
// is there.
std::optional<file_state> state(const std::filesystem::path& file);

// Whether `name` names the file held itself, not a link to it nor another
// file put in its place.
bool names(const handle& file, const std::filesystem::path& name);
// The same for a file that stood as `file`: in the browser a file open is
// known by the name it was opened by, which a rename takes away.
bool names(const std::optional<file_state>& file, const std::filesystem::path& name);

// Creates `file`, which must not exist yet (not even as a link), with the
// permissions `mode` from its first byte, open to write and held.
handle create(const std::filesystem::path& file, std::filesystem::perms mode, fault& why);

// Opens the existing regular file `file` to write it again in place.
handle open_to_rewrite(const std::filesystem::path& file, fault& why);

// Gives the new file `file` the owner and group of `like`; false where the
// system does not let this program do so.
bool take_owner(const handle& file, const handle& like);

// The permissions of the held file.
std::filesystem::perms permissions(const handle& file);

// Writes the whole of `bytes` at the file's start and makes it the file's
// whole content, on the disk.
fault write_whole(const handle& file, std::string_view bytes);

// Renames `from` over `to`, the name of the held file `target` (which may be
// no file at all): the hold lasts through the rename where the system lets a
// file held open be replaced; otherwise it ends just before.
fault replace(handle& target, const std::filesystem::path& from, const std::filesystem::path& to);

// A second name for `file`, which must be free.
fault link_new(const std::filesystem::path& file, const std::filesystem::path& name);

// Moves `from` to the name `to`, never over a file already there.
fault move_new(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a file, or a folder's list of names, to the disk.
bool sync_to_disk(const std::filesystem::path& path);

// The file as this program has just read or saved it (`now`: nothing where
// there is no such file), for changed_elsewhere() to compare with.
void remember(const std::filesystem::path& file, const std::optional<file_state>& now);

// Whether the file has been saved elsewhere since this program last read or
// saved it, by a means the file's own state cannot show (another tab of the
// page, which saves into the same storage but not into this file system).
bool changed_elsewhere(const std::filesystem::path& file);

}  // namespace console::file_system
