// Files in the browser: the working folder is kept in the browser's own
// storage (page.js), which outlives the page.
#include <emscripten.h>

#include <console/files.h>

namespace console {
namespace {

// clang-format off
EM_ASYNC_JS(int, page_save_files, (), { return await Module.page.saveFiles(); });
// clang-format on

}  // namespace

// The whole working folder goes to the storage in one transaction: the file
// and the folder's names with it, and every other file as it stands.
bool sync_to_disk(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    return page_save_files() != 0;
}

}  // namespace console
