#include "platform/trash_gio.hpp"

#include <gio/gio.h>

#include <memory>

namespace vorne::platform {

Result<void> GioTrash::move_to_trash(const std::filesystem::path& item) {
  std::unique_ptr<GFile, decltype(&g_object_unref)> file(g_file_new_for_path(item.c_str()), g_object_unref);
  GError* error = nullptr;
  // No fallback to deleting: a file system without a Trash keeps the item.
  if (!g_file_trash(file.get(), nullptr, &error)) {
    g_clear_error(&error);
    return fail("Could not move item to Trash.");
  }
  return {};
}

}  // namespace vorne::platform
