/*
 * Shows GTK file choosers and message boxes for callers that wait on another thread. The public
 * methods reduce to run_chooser or run_message, which post a function to the main loop through
 * ask; that function builds the dialog, connects its response signal and returns without waiting.
 * The signal handler later passes the user's choice to the stored answer function, which releases
 * the waiting caller, and then disposes of the dialog. Cancelling and a closed loop look the same
 * to the caller: no path, or no confirmation.
 */
#include "platform/dialogs_gtk.hpp"

#include <memory>

#include "platform/main_loop.hpp"

namespace vorne::platform {

namespace {

using Paths = std::vector<std::filesystem::path>;

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};

// Every dialog is shown on the main loop and answers in its "response" signal: no nested loop
// runs inside a handler. The asking worker waits; if the loop closes first it gets no answer.
struct ChooserAnswer {
  std::function<void(Paths)> answer;
};

// A signal handler: a throw answers "nothing chosen" instead of leaving through GTK.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& asking = *static_cast<ChooserAnswer*>(data);
  try {
    Paths chosen;
    // Cancelling or closing the dialog gives another response, so `chosen` stays empty and the
    // caller is still answered.
    if (response == GTK_RESPONSE_ACCEPT) {
      GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
      for (GSList* item = files; item; item = item->next) {
        // GTK hands over both the list and the strings in it: each name is freed here, the list
        // nodes by g_slist_free after the loop.
        std::unique_ptr<char, GFreeDeleter> name(static_cast<char*>(item->data));
        chosen.emplace_back(name.get());
      }
      g_slist_free(files);
    }
    asking.answer(std::move(chosen));
  } catch (...) {
    asking.answer({});
  }
  g_object_unref(dialog);  // the emission holds its own reference until it returns
}

Paths run_chooser(GtkWindow* parent, GtkFileChooserAction action, const std::string& title,
                  const std::vector<FileFilter>& filters, bool multiple, const std::string& suggested_name = {}) {
  // Captures by value, so the title, filters and suggested name belong to the posted function and
  // do not depend on the caller's stack.
  auto chosen = main_loop().ask<Paths>([=](std::function<void(Paths)> answer) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title.c_str(), parent, action, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    gtk_file_chooser_set_select_multiple(chooser, multiple);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      // GTK itself asks before an existing file is chosen, so a path that comes back for saving
      // has already been confirmed.
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      if (!suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
    }
    for (const auto& filter : filters) {
      GtkFileFilter* gtk_filter = gtk_file_filter_new();
      gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
      for (const auto& extension : filter.extensions) {
        // Turns an extension into a glob: "json" becomes "*.json". This is why filters carry
        // extensions without the dot.
        gtk_file_filter_add_pattern(gtk_filter, ("*." + extension).c_str());
      }
      // The chooser takes over the new filter's floating reference, so there is nothing to unref
      // here.
      gtk_file_chooser_add_filter(chooser, gtk_filter);
    }
    // The signal connection owns the ChooserAnswer: its destroy notify deletes it when the
    // connection goes away with the dialog. The handler must therefore not delete it.
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_chooser_response), new ChooserAnswer{std::move(answer)},
                          [](gpointer data, GClosure*) { delete static_cast<ChooserAnswer*>(data); }, GConnectFlags{});
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  // No value means the loop closed before an answer came; callers see the same empty list as after
  // a cancel.
  return chosen.value_or(Paths{});
}

// Reduces a chooser result to one path for the single-choice dialogs; an empty list becomes
// nullopt.
std::optional<std::filesystem::path> first(Paths paths) {
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

struct MessageAnswer {
  std::function<void(int)> answer;
};

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  static_cast<MessageAnswer*>(data)->answer(response);
  // Destroying the dialog also drops the signal connection and with it the MessageAnswer, so the
  // answer has to be given first.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

int run_message(GtkWindow* parent, GtkMessageType type, GtkButtonsType buttons, const std::string& text) {
  auto response = main_loop().ask<int>([=](std::function<void(int)> answer) {
    // The text goes in as an argument to "%s", so a percent sign in it is shown as it is and not
    // read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), new MessageAnswer{std::move(answer)},
                          [](gpointer data, GClosure*) { delete static_cast<MessageAnswer*>(data); }, GConnectFlags{});
    gtk_widget_show(dialog);
  });
  // GTK_RESPONSE_NONE stands for a loop that closed early; it differs from GTK_RESPONSE_YES, so
  // confirm then returns false.
  return response.value_or(GTK_RESPONSE_NONE);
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
  // Only the Yes button counts as consent: No, closing the window and a missing answer all give
  // false.
  return run_message(parent_, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, text) == GTK_RESPONSE_YES;
}

}  // namespace vorne::platform
