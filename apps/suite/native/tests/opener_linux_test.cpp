#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/opener_linux.hpp"
#include "universe_fixture.hpp"

namespace vorne {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileManagerXml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" name="uris" direction="in"/><arg type="s" name="startupId" direction="in"/></method>
  </interface>
</node>)";

// A stand-in file manager on a private session bus, answering on its own thread.
struct FakeFileManager {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  std::atomic<bool> ready = false;
  std::vector<std::string> shown;
  std::thread thread;

  explicit FakeFileManager(const std::string& address) {
    thread = std::thread([this, address] {
      // Must come before the registrations below: GIO delivers their callbacks to the context that
      // is the thread's default when they are made.
      g_main_context_push_thread_default(context);
      GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
          address.c_str(),
          GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                               G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFileManagerXml, nullptr);
      static const GDBusInterfaceVTable vtable = {
          [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer self) {
            auto* manager = static_cast<FakeFileManager*>(self);
            GVariantIter* uris = nullptr;
            const gchar* startup = nullptr;
            // The iterator is owned here and freed below, while the strings are borrowed from the
            // message, so each URI is copied into the list before the reply goes out.
            g_variant_get(parameters, "(as&s)", &uris, &startup);
            for (const gchar* uri = nullptr; g_variant_iter_loop(uris, "&s", &uri);) manager->shown.emplace_back(uri);
            g_variant_iter_free(uris);
            g_dbus_method_invocation_return_value(invocation, nullptr);
          },
          nullptr, nullptr, {}};
      // The object is exported before the name is requested, so once ready turns true a ShowItems
      // call already finds its handler.
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      g_bus_own_name_on_connection(
          bus, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
          [](GDBusConnection*, const gchar*, gpointer self) { static_cast<FakeFileManager*>(self)->ready = true; },
          nullptr, this, nullptr);
      g_main_loop_run(loop);
      g_dbus_node_info_unref(node);
      g_object_unref(bus);
      g_main_context_pop_thread_default(context);
    });
  }
  ~FakeFileManager() {
    // Ends g_main_loop_run on the other thread; the join must follow before the loop and context
    // are released, since that thread uses both until it returns.
    g_main_loop_quit(loop);
    thread.join();
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

// The session bus is a per-process singleton, so the check runs in a child with a bus of its own.
TEST(LinuxOpener, RevealAsksTheFileManagerToShowTheItem) {
  testing::TempDir dir;
  const auto item = dir.path() / "My Notes/a b.md";
  testing::write_text(item, "x");
  std::string verdict = testing::in_child_process([&]() -> std::string {
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    // Starting the test bus also points the session bus address in the environment at it, which is
    // why this must precede the first use of the session bus.
    g_test_dbus_up(bus);
    std::string outcome;
    {
      FakeFileManager manager(g_test_dbus_get_bus_address(bus));
      // Polled until the name is owned; the count only guards against waiting for ever.
      for (int waited = 0; !manager.ready && waited < 12'000; ++waited) g_usleep(10'000);
      if (!manager.ready) return "the stand-in file manager never got its name";
      auto shown = platform::LinuxOpener().reveal(item);
      if (!shown) outcome = "reveal failed: " + shown.error();
      else if (manager.shown != std::vector<std::string>{"file://" + dir.path().string() + "/My%20Notes/a%20b.md"}) {
        outcome = "shown: " + (manager.shown.empty() ? std::string("nothing") : manager.shown.front());
      }
    }
    g_test_dbus_down(bus);
    g_object_unref(bus);
    return outcome;
  });
  EXPECT_EQ(verdict, "");
}

}  // namespace
}  // namespace vorne
