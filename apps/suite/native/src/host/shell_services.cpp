/*
 * Splits a `plugin:` call into service and command, checks the pair against the grant, and answers
 * it on the spot or, for dialogs, after a trip through a worker. `handle` is the way in: it passes
 * dialog commands to `start_dialog` and the rest to `call`, a chain of service names that ends in
 * one common refusal. Arguments are read into plain values first, so a bad one becomes a failed
 * reply before a dialog opens or a service acts on it. The exit code and the restart flag are
 * stored before `quit_` runs, for the host to read afterwards.
 */
#include "host/shell_services.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "config/permissions.hpp"
#include "host/advisor_view.hpp"
#include "host/main_window.hpp"
#include "platform/window_state.hpp"

namespace vorne::host {

namespace {

// `filters`: absent, null, or a list of {name, extensions: [text]}.
Result<std::vector<platform::FileFilter>> read_filters(const bridge::Args& args) {
  // Two layers: the outer result fails when the argument could not be read, the inner optional is
  // empty when no filters were given, which yields an empty list and no error.
  auto given = args.optional_record("filters");
  if (!given) return fail(given.error());
  std::vector<platform::FileFilter> filters;
  if (!*given) return filters;
  const Json& list = **given;
  if (!list.is_array()) return fail(args.invalid("filters", bridge::describe_mismatch(list, "a sequence")));
  // One malformed entry refuses the whole call; the filters gathered so far are dropped with it.
  for (const auto& entry : list) {
    if (!entry.is_object()) return fail(args.invalid("filters", bridge::describe_mismatch(entry, "a map")));
    platform::FileFilter filter;
    // A missing or null name is accepted and leaves the filter's name at its default; only a value
    // of another type is refused. Extensions below follow the same rule, so {"extensions":
    // ["png"]} gives an unnamed filter with one extension.
    if (auto name = entry.find("name"); name != entry.end() && !name->is_null()) {
      if (!name->is_string()) return fail(args.invalid("filters", bridge::describe_mismatch(*name, "a string")));
      filter.name = name->get<std::string>();
    }
    if (auto extensions = entry.find("extensions"); extensions != entry.end() && !extensions->is_null()) {
      if (!extensions->is_array()) {
        return fail(args.invalid("filters", bridge::describe_mismatch(*extensions, "a sequence")));
      }
      for (const auto& extension : *extensions) {
        if (!extension.is_string()) return fail(args.invalid("filters", bridge::describe_mismatch(extension, "a string")));
        filter.extensions.push_back(extension.get<std::string>());
      }
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

Json path_or_null(const std::optional<std::filesystem::path>& path) {
  return path ? Json(path->string()) : Json(nullptr);
}

}  // namespace

bool ShellServices::handle(const std::string& name, const Json& args, bridge::Deliver& deliver) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!name.starts_with(kPrefix)) return false;
  // The prefix holds no bar, so a bar found here lies at or after the prefix's end and the length
  // computed below cannot wrap around.
  const auto bar = name.find('|');
  if (bar == std::string::npos) {
    // A refused call still returns true: it has been answered, and the caller must not try it as
    // one of the program's own commands.
    deliver(fail(name + " not allowed"));
    return true;
  }
  // For "plugin:dialog|open" the prefix is 7 long and the bar is at 13, so the service is the 6
  // characters from 7, "dialog", and the command starts at 14, "open". A second bar would stay in
  // the command.
  const std::string service = name.substr(kPrefix.size(), bar - kPrefix.size());
  const std::string command = name.substr(bar + 1);
  if (!config::is_granted(service, command)) {
    deliver(fail(name + " not allowed"));
    return true;
  }
  // Arguments that are not a map, null included, count as an empty one. It is a named object so
  // that it lives as long as `typed`.
  const Json no_arguments = Json::object();
  const bridge::Args typed(name, args.is_object() ? args : no_arguments);
  if (service == "dialog") {
    // A returned reply means the dialog was refused before it started. Otherwise the worker's job
    // holds its own copy of `deliver` and answers later, so nothing is delivered here.
    if (auto refused = start_dialog(command, typed, deliver)) deliver(std::move(*refused));
    return true;
  }
  deliver(call(service, command, typed));
  return true;
}

std::optional<bridge::Reply> ShellServices::start_dialog(const std::string& command, const bridge::Args& args,
                                                         bridge::Deliver& deliver) {
  auto title = args.optional_text("title");
  if (!title) return fail(title.error());
  // The question is put together here with its texts copied or moved in, because `args` is gone by
  // the time the worker asks it.
  std::function<Json(platform::Dialogs&)> ask;
  if (command == "message" || command == "confirm") {
    auto message = args.optional_text("message");
    if (!message) return fail(message.error());
    if (command == "message") {
      ask = [text = message->value_or("")](platform::Dialogs& dialogs) {
        dialogs.message(text);
        return Json(nullptr);
      };
    } else {
      ask = [text = message->value_or("")](platform::Dialogs& dialogs) { return Json(dialogs.confirm(text)); };
    }
  } else if (command == "open" || command == "save") {
    auto filters = read_filters(args);
    if (!filters) return fail(filters.error());
    const std::string heading = title->value_or(config_.product_name);
    if (command == "save") {
      auto suggested = args.optional_text("defaultPath");
      if (!suggested) return fail(suggested.error());
      ask = [heading, suggested = suggested->value_or(""), filters = std::move(*filters)](platform::Dialogs& dialogs) {
        return path_or_null(dialogs.save_file(heading, suggested, filters));
      };
    } else {
      auto directory = args.optional_flag("directory");
      if (!directory) return fail(directory.error());
      auto multiple = args.optional_flag("multiple");
      if (!multiple) return fail(multiple.error());
      // A folder request wins over `multiple`: with both set, one folder is picked and the filters
      // go unused.
      if (directory->value_or(false)) {
        ask = [heading](platform::Dialogs& dialogs) { return path_or_null(dialogs.pick_folder(heading)); };
      } else if (multiple->value_or(false)) {
        ask = [heading, filters = std::move(*filters)](platform::Dialogs& dialogs) {
          Json list = Json::array();
          for (const auto& path : dialogs.pick_files(heading, filters)) list.push_back(path.string());
          // No files picked answers null, as the single-path dialogs do, and not an empty list.
          return list.empty() ? Json(nullptr) : list;
        };
      } else {
        ask = [heading, filters = std::move(*filters)](platform::Dialogs& dialogs) {
          return path_or_null(dialogs.pick_file(heading, filters));
        };
      }
    }
  } else {
    return fail("plugin:dialog|" + command + " is not available on this system.");
  }
  // The worker waits for the user; the window's thread goes on and the reply comes back to it.
  executor_.run_on_worker([this, ask = std::move(ask), deliver]() mutable {
    // Held by a shared pointer so that the closure for the main loop can be copied without copying
    // the reply, and can still move it out when it delivers.
    auto reply = std::make_shared<bridge::Reply>(bridge::run_guarded([&]() -> bridge::Reply { return ask(dialogs_); }));
    executor_.run_on_main([reply, deliver = std::move(deliver)] { deliver(std::move(*reply)); });
  });
  return std::nullopt;
}

bridge::Reply ShellServices::call(const std::string& service, const std::string& command, const bridge::Args& args) {
  const std::string name = "plugin:" + service + "|" + command;
  if (service == "app") {
    if (command == "version") return Json(config_.version_text);
    if (command == "name") return Json(config_.product_name);
    if (command == "identifier") return Json(config_.identifier);
    if (command == "shell_version") return Json(fmt::format("webkitgtk {}.{}", webkit_get_major_version(), webkit_get_minor_version()));
  }
  if (service == "opener") {
    if (command == "open_url") {
      auto url = args.text("url");
      if (!url) return fail(url.error());
      // The scope is checked before the opener sees the address; the grant above covers only the
      // command, not its target.
      if (!config::url_in_opener_scope(*url)) return fail(name + " not allowed on url " + *url);
      auto opened = opener_.open_url(*url);
      if (!opened) return fail(opened.error());
      return Json(nullptr);
    }
    if (command == "reveal_item_in_dir") {
      auto path = args.text("path");
      if (!path) return fail(path.error());
      auto revealed = opener_.reveal(*path);
      if (!revealed) return fail(revealed.error());
      return Json(nullptr);
    }
  }
  if (service == "process") {
    if (command == "restart") {
      request_restart();
      return Json(nullptr);
    }
    // The command is not compared again here: whatever else the grant admits for this service
    // quits the program, with code 0 when none is given.
    auto code = args.optional_integer("code");
    if (!code) return fail(code.error());
    exit_code_ = code->value_or(0);
    quit_();
    return Json(nullptr);
  }
  if (service == "updater") return updater_.call(command, args);
  // Without advisor views the call falls through to the refusal at the end; the window services
  // below treat a missing window the same way.
  if (service == "webview" && advisor_) return advisor_->call(command, args);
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
  // Set before quitting, so that the flag is already there when the loop ends and the host asks
  // for it.
  restart_ = true;
  quit_();
}

}  // namespace vorne::host
