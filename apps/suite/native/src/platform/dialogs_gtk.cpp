#include "platform/dialogs_gtk.hpp"

#include <memory>

#include "host/glib_executor.hpp"

namespace vorne::platform {

namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};

std::vector<std::filesystem::path> run_chooser(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                                               const std::vector<FileFilter>& filters, bool multiple,
                                               const std::string& suggested_name = {}) {
  std::vector<std::filesystem::path> chosen;
  host::run_on_main_and_wait([&] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
    }
    for (const auto& filter : filters) {
      GtkFileFilter* gtk_filter = gtk_file_filter_new();
      gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
      for (const auto& extension : filter.extensions) {
        gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      }
      gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      for (GSList* item = files; item; item = item->next) {
        std::unique_ptr<char, GFreeDeleter> name(static_cast<char*>(item->data));
        chosen.emplace_back(name.get());
      }
      g_slist_free(files);
    }
    g_object_unref(dialog);
  });
  return chosen;
}

std::optional<std::filesystem::path> first(std::vector<std::filesystem::path> paths) {
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

int run_message(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
  int response = GTK_RESPONSE_NONE;
  host::run_on_main_and_wait([&] {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  });
  return response;
}

}  // namespace

std::optional<std::filesystem::path> GtkDialogs::pick_folder(const std::string& title) {
  return first(run_chooser(parent_, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, {}, false));
}

std::optional<std::filesystem::path> GtkDialogs::pick_file(const std::string& title, const std::vector<FileFilter>& filters) {
  return first(run_chooser(parent_, GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, false));
}

std::vector<std::filesystem::path> GtkDialogs::pick_files(const std::string& title, const std::vector<FileFilter>& filters) {
  return run_chooser(parent_, GTK_FILE_CHOOSER_ACTION_OPEN, title, filters, true);
}

std::optional<std::filesystem::path> GtkDialogs::save_file(const std::string& title, const std::string& suggested_name,
                                                           const std::vector<FileFilter>& filters) {
  return first(run_chooser(parent_, GTK_FILE_CHOOSER_ACTION_SAVE, title, filters, false, suggested_name));
}

void GtkDialogs::message(const std::string& text) { run_message(parent_, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, text); }

bool GtkDialogs::confirm(const std::string& text) {
  return run_message(parent_, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, text) == GTK_RESPONSE_YES;
}

}  // namespace vorne::platform
