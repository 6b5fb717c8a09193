/*
 * Opens URLs with GIO's default handler and shows an item in the file manager over D-Bus. reveal()
 * ties the parts together: file_uri() builds an absolute, escaped URI, the file manager is asked
 * first, and without a reply the parent folder goes through open_url(). A failed D-Bus call is not
 * reported, it only selects that fallback; other failures return the library's message.
 */
#include "platform/opener_linux.hpp"

#include <gio/gio.h>

#include <memory>
#include <system_error>

#include "base/glib_handles.hpp"

namespace vorne::platform {

namespace {

constexpr int kShowItemsTimeoutMs = 5000;

// Owns the GError a GLib call may fill in, so every return path frees it.
struct GErrorText {
  GError* error = nullptr;
  ~GErrorText() { g_clear_error(&error); }
  std::string text() const { return error ? error->message : "Unknown error"; }
};

// The file manager's own "show this item" call; false when no file manager answers it.
bool show_in_file_manager(const std::string& uri) {
  glib::Object<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri.c_str());
  GErrorText failure;
  // Blocks the calling thread for up to 5000 ms. The call takes over the floating parameters, so
  // only the reply needs an unref.
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kShowItemsTimeoutMs, nullptr,
      &failure.error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

}  // namespace

Result<std::string> file_uri(const std::filesystem::path& path) {
  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec);
  if (ec) return fail(ec.message());
  GErrorText failure;
  std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(absolute.c_str(), nullptr, &failure.error), g_free);
  if (!uri) return fail(failure.text());
  return std::string(uri.get());
}

Result<void> LinuxOpener::open_url(const std::string& url) {
  GErrorText failure;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &failure.error)) return fail(failure.text());
  return {};
}

Result<void> LinuxOpener::reveal(const std::filesystem::path& item) {
  auto uri = file_uri(item);
  if (!uri) return fail(uri.error());
  if (show_in_file_manager(*uri)) return {};
  std::error_code ec;
  auto absolute = std::filesystem::absolute(item, ec);
  if (ec) return fail(ec.message());
  // For /home/a/b.txt this opens /home/a, without selecting the item.
  auto folder = file_uri(absolute.parent_path());
  if (!folder) return fail(folder.error());
  return open_url(*folder);
}

}  // namespace vorne::platform
