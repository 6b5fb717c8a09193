#include "host/run.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "config/asset_scope.hpp"
#include "config/chosen_folders.hpp"
#include "config/permissions.hpp"
#include "host/advisor_view.hpp"
#include "host/command_list.hpp"
#include "host/config_thread.hpp"
#include "host/glib_executor.hpp"
#include "config/app_menu.hpp"
#include "host/main_window.hpp"
#include "host/menu_bar.hpp"
#include "host/page_bridge.hpp"
#include "host/page_schemes.hpp"
#include "host/shared_replies.hpp"
#include "host/platform_services.hpp"
#include "host/quit_guard.hpp"
#include "host/shell_services.hpp"
#include "host/web_view_drawing.hpp"

namespace vorne::host {

namespace {

struct Options {
  bool automation = false;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--automation") options.automation = true;
  }
  return options;
}

std::filesystem::path xdg_folder(const char* variable, const char* fallback_below_home) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  return std::filesystem::path(g_get_home_dir()) / fallback_below_home;
}

struct AutomationHook {
  WebKitWebView* view;
  const config::AppConfig* config;
};

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationHook*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* hook = static_cast<AutomationHook*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "orvanel-vorne");
  const auto& v = hook->config->version;
  webkit_application_info_set_version(info, v.major, v.minor, v.patch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), hook);
}

// The page never gets a second window: a link or script that asks for one opens a web address in the
// default browser instead, and anything else goes nowhere.
GtkWidget* on_create_window(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  try {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri && config::url_in_advisor_scope(uri)) (void)static_cast<platform::Opener*>(data)->open_url(uri);
  } catch (...) {
    // nothing opens
  }
  return nullptr;
}

}  // namespace

int run(int argc, char** argv) {
  const Options options = parse_options(argc, argv);
  std::error_code no_path;
  std::filesystem::path executable_path = std::filesystem::read_symlink("/proc/self/exe", no_path);
  if (no_path) executable_path = "/proc/self/exe";
  const config::AppConfig config = build_config_on_large_stack();

  if (!gtk_init_check(&argc, &argv)) {
    std::fputs("error while running Orvanel Vorne: cannot open the display\n", stderr);
    return 1;
  }
  g_set_prgname(config.identifier.c_str());
  g_set_application_name(config.product_name.c_str());

  config::AssetScope asset_scope(config.asset_scope, g_get_home_dir());
  PlatformServices platform;
  if (const char* answers = std::getenv("VORNE_DIALOG_ANSWERS"); options.automation && answers && *answers) {
    platform.preset_dialogs = std::make_unique<platform::PresetAnswerDialogs>(answers);
  }
  // An automation run may trust its own test authority (a loopback stand-in for GitHub); a
  // normal run always uses the system's certificate store.
  if (const char* authority = std::getenv("VORNE_GITHUB_CA_FILE"); options.automation && authority && *authority) {
    platform.http = platform::CurlHttpClient(std::filesystem::path(authority));
  }
  config::ChosenFolders chosen_folders(platform::config_folder(config.identifier) / ".chosen-folders.json");
  bridge::CommandEnv env{config, asset_scope, platform.dialogs(), platform.opener,
                         platform.trash, platform.credentials, platform.http};
  env.chosen_folders = &chosen_folders;
  bridge::Dispatcher dispatcher(host::all_commands());
  GlibExecutor executor;

  // Local storage and the rest of the page's data persist across runs.
  const auto data_dir = xdg_folder("XDG_DATA_HOME", ".local/share") / config.identifier;
  const auto cache_dir = xdg_folder("XDG_CACHE_HOME", ".cache") / config.identifier;
  WebKitWebsiteDataManager* data_manager =
      webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                      cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  LargeReplies large_replies;
  register_page_schemes(context, asset_scope, large_replies);
  SharedReplies::load_module(context, executable_path);

  PageBridge* bridge_to_page = nullptr;
  UpdaterService updater(
      config, executor,
      [&bridge_to_page](const std::string& event, const Json& payload) {
        if (bridge_to_page) bridge_to_page->emit(event, payload);
      },
      options.automation, executable_path);
  ShellServices services(config, platform.dialogs(), platform.opener, updater, executor, [] { gtk_main_quit(); });
  MenuBar* menu_for_automation = nullptr;
  QuitGuard quit_guard(
      [&bridge_to_page](const std::string& event, const Json& payload) {
        if (bridge_to_page) bridge_to_page->emit(event, payload);
      },
      // The native question waits on a worker: a dialog answered in its response signal cannot be
      // awaited on the window's own thread. The guard then quits through the main loop.
      [&platform, &executor] {
        executor.run_on_worker([&platform, &executor] {
          if (platform.dialogs().confirm("Orvanel Vorne is not answering. Quit anyway? Unsaved changes may be lost.")) {
            executor.run_on_main([] { gtk_main_quit(); });
          }
        });
        return false;
      },
      [] { gtk_main_quit(); });
  PageBridge page_bridge(dispatcher, env, executor,
                         [&](const std::string& name, const Json& args, bridge::Deliver& deliver) {
                           // Tests read the menu bar back from its widgets and choose items by id.
                           if (options.automation && menu_for_automation && name.starts_with("automation:menu")) {
                             if (name == "automation:menu") {
                               deliver(Json::parse(menu_for_automation->describe()));
                               return true;
                             }
                             if (name == "automation:menu-activate") {
                               auto id = bridge::Args(name, args).text("id");
                               deliver(id ? bridge::Reply(Json(menu_for_automation->activate(*id))) : fail(id.error()));
                               return true;
                             }
                           }
                           if (auto answer = quit_guard.handle(name, args)) {
                             deliver(std::move(*answer));
                             return true;
                           }
                           return services.handle(name, args, deliver);
                         },
                         large_replies);
  bridge_to_page = &page_bridge;
  env.emit = [&page_bridge](const std::string& event, const Json& payload) { page_bridge.emit(event, payload); };

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            page_bridge.content_manager(), "is-controlled-by-automation",
                                            options.automation, nullptr));
  page_bridge.set_web_view(view);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, options.automation);
  choose_drawing(settings);

  AutomationHook automation{view, &config};
  if (options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &automation);
  }

  MainWindow window(config.window, view, platform::window_state_file(config.identifier));
  platform.gtk_dialogs.set_parent(window.window());
  // Built once, before the window shows; chosen items reach the page as events.
  MenuBar menu_bar(
      config::build_app_menu(config.product_name), window.window(), view,
      [&page_bridge](const std::string& id) {
        if (auto event = config::menu_event_for(id)) page_bridge.emit(std::string(*event), Json(id));
      },
      [&quit_guard] { quit_guard.request(); });
  gtk_box_pack_start(window.layout(), menu_bar.widget(), FALSE, FALSE, 0);
  menu_for_automation = &menu_bar;
  services.set_main_window(&window);
  g_signal_connect(view, "create", G_CALLBACK(on_create_window), &platform.opener);
  AdvisorViews advisor(window.overlay(), data_dir / "ai-advisor-profile", cache_dir / "ai-advisor-profile",
                       platform.opener);
  services.set_advisor_views(&advisor);
  g_signal_connect(window.window(), "delete-event", G_CALLBACK(QuitGuard::on_delete_event), &quit_guard);
  // The web view asks to close when an automation session ends; with one window that is a quit.
  g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer) { gtk_main_quit(); }), nullptr);

  webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/" + config.window.url).c_str());
  gtk_widget_show_all(GTK_WIDGET(window.window()));
  gtk_main();

  window.save_geometry();
  // Before any object a running job may use goes away: its worker finishes, its reply is dropped.
  // A job that takes long to end (a slow remote) keeps no window on screen meanwhile.
  gtk_widget_hide(GTK_WIDGET(window.window()));
  gdk_display_flush(gdk_display_get_default());
  updater.stop();  // a download in flight would hold the pool's shutdown until the server answered
  executor.shutdown();
  if (services.restart_requested()) {
    // A fresh process image with the same arguments; geometry is already saved. The program is
    // started from its path on disk: after an update /proc/self/exe still names the replaced file.
    execv(executable_path.c_str(), argv);
    std::perror("restart failed");
    return 1;
  }
  g_object_unref(context);
  return services.exit_code();
}

}  // namespace vorne::host
