// Files in the browser: the working folder is kept in the browser's own
// storage by the page (page/worker.js, page/storage.js), which outlives it.
#include <emscripten.h>

#include "common/file_system.h"

namespace console::file_system {
namespace {

// clang-format off
EM_ASYNC_JS(int, page_save_files, (const char* path), {
    return await Module.page.saveFiles(UTF8ToString(path));
});
// clang-format on

}  // namespace

// A file's changes reach the storage, or a folder's: the files made,
// renamed and removed in it. The other files stay as the storage has them,
// whatever another tab of the page has done with them since.
bool sync_to_disk(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    return page_save_files(path.c_str()) != 0;
}

// Another tab of the page saves into the same storage, not into this
// program's file system, so the file's own state cannot show it: here the
// storage's own version of the file is to be remembered as this tab read or
// saved it, and compared again before a save. A save over a file another tab
// changed then keeps its content beside it, as the terminal's two savers do.
// Not yet asked: every save takes the file as this tab's.
void remember(const std::filesystem::path&, const std::optional<file_state>&) {}

bool changed_elsewhere(const std::filesystem::path&) { return false; }

}  // namespace console::file_system
