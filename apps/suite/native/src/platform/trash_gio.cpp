#include "platform/trash_gio.hpp"

#include <gio/gio.h>

#include <string>

#include "base/glib_handles.hpp"

namespace vorne::platform {

Result<void> GioTrash::move_to_trash(const std::filesystem::path& item) {
  glib::Object<GFile> file(g_file_new_for_path(item.c_str()));
  GError* raw_error = nullptr;
  // No fallback to deleting: a file system without a Trash keeps the item.
  if (!g_file_trash(file.get(), nullptr, &raw_error)) {
    glib::Error error(raw_error);
    std::string sentence = "Could not move item to Trash.";
    // The page matches the sentence's start; GLib's reason follows it.
    if (error && error->message && *error->message) sentence += std::string(" ") + error->message;
    return fail(sentence);
  }
  return {};
}

}  // namespace vorne::platform
