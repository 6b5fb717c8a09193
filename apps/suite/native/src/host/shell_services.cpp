#include "host/shell_services.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "config/permissions.hpp"
#include "host/main_window.hpp"
#include "platform/window_state.hpp"

namespace vorne::host {

namespace {

std::vector<platform::FileFilter> read_filters(const Json& args) {
  std::vector<platform::FileFilter> filters;
  if (!args.contains("filters") || !args["filters"].is_array()) return filters;
  for (const auto& filter : args["filters"]) {
    platform::FileFilter out;
    out.name = filter.value("name", "");
    if (filter.contains("extensions") && filter["extensions"].is_array()) {
      for (const auto& ext : filter["extensions"]) {
        if (ext.is_string()) out.extensions.push_back(ext.get<std::string>());
      }
    }
    filters.push_back(std::move(out));
  }
  return filters;
}

Json path_or_null(const std::optional<std::filesystem::path>& path) {
  return path ? Json(path->string()) : Json(nullptr);
}

}  // namespace

std::optional<bridge::Reply> ShellServices::handle(const std::string& name, const Json& args) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const auto bar = name.find('|');
  if (bar == std::string::npos) return fail(name + " not allowed");
  const std::string service = name.substr(kPrefix.size(), bar - kPrefix.size());
  const std::string command = name.substr(bar + 1);
  if (!config::is_granted(service, command)) return fail(name + " not allowed");
  const Json& object = args.is_object() ? args : Json::object();
  return call(service, command, object);
}

bridge::Reply ShellServices::call(const std::string& service, const std::string& command, const Json& args) {
  const std::string name = "plugin:" + service + "|" + command;
  if (service == "app") {
    if (command == "version") return Json(config_.version_text);
    if (command == "name") return Json(config_.product_name);
    if (command == "identifier") return Json(config_.identifier);
    if (command == "shell_version") return Json(fmt::format("webkitgtk {}.{}", webkit_get_major_version(), webkit_get_minor_version()));
  }
  if (service == "opener") {
    if (command == "open_url") {
      const std::string url = args.value("url", "");
      if (!config::url_in_opener_scope(url)) return fail(name + " not allowed on url " + url);
      auto opened = opener_.open_url(url);
      if (!opened) return fail(opened.error());
      return Json(nullptr);
    }
    if (command == "reveal_item_in_dir") {
      auto revealed = opener_.reveal(args.value("path", ""));
      if (!revealed) return fail(revealed.error());
      return Json(nullptr);
    }
  }
  if (service == "dialog") {
    const std::string title = args.value("title", config_.product_name);
    if (command == "message") {
      dialogs_.message(args.value("message", ""));
      return Json(nullptr);
    }
    if (command == "confirm") return Json(dialogs_.confirm(args.value("message", "")));
    if (command == "open") {
      auto filters = read_filters(args);
      if (args.value("directory", false)) return path_or_null(dialogs_.pick_folder(title));
      if (args.value("multiple", false)) {
        Json list = Json::array();
        for (const auto& path : dialogs_.pick_files(title, filters)) list.push_back(path.string());
        return list.empty() ? Json(nullptr) : list;
      }
      return path_or_null(dialogs_.pick_file(title, filters));
    }
    if (command == "save") return path_or_null(dialogs_.save_file(title, args.value("defaultPath", ""), read_filters(args)));
  }
  if (service == "process") {
    if (command == "restart") {
      request_restart();
    } else {
      exit_code_ = args.value("code", 0);
      gtk_main_quit();
    }
    return Json(nullptr);
  }
  if (service == "updater") return updater_.call(command, args);
  if (service == "window-state") {
    if (command == "filename") return Json(platform::window_state_file(config_.identifier).filename().string());
    if (command == "save_window_state" && window_) {
      window_->save_geometry();
      return Json(nullptr);
    }
    if (command == "restore_state") return Json(nullptr);  // restored when the window is created
  }
  if (service == "window" && window_) {
    GtkWindow* window = window_->window();
    if (command == "title") return Json(gtk_window_get_title(window));
    if (command == "is_maximized") return Json(static_cast<bool>(gtk_window_is_maximized(window)));
    if (command == "internal_toggle_maximize") {
      gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
      return Json(nullptr);
    }
    if (command == "inner_size" || command == "outer_size") {
      int width = 0, height = 0;
      gtk_window_get_size(window, &width, &height);
      return Json{{"width", width}, {"height", height}};
    }
  }
  return fail(name + " is not available on this system.");
}

void ShellServices::request_restart() {
  restart_ = true;
  gtk_main_quit();
}

}  // namespace vorne::host
