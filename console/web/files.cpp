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
EM_ASYNC_JS(int, page_changed_elsewhere, (const char* path), {
    return await Module.page.changedElsewhere(UTF8ToString(path));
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
// program's file system: only the storage can tell that the file was saved
// there, or uploaded, since this program read it or last saved it. The page
// keeps the storage's version of each file as the program was given it or
// last saved it (page/worker.js), so there is nothing more to remember here.
void remember(const std::filesystem::path&, const std::optional<file_state>&) {}

bool changed_elsewhere(const std::filesystem::path& file)
{
    return page_changed_elsewhere(file.c_str()) != 0;
}

}  // namespace console::file_system
