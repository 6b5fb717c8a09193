// The floor for the suite's cold start: a WebKitGTK window that loads one small page whose script
// sends one message to the host and waits for its answer, as the suite's page does with its first
// command. Prints "answered" when the answer is handed back, as the suite does with
// G_MESSAGES_DEBUG=vorne-bridge, then keeps running until it is ended.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

constexpr const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>Empty</title></head>
<body><p>Empty page</p><script>
window.webkit.messageHandlers.bench.postMessage("first").then((answer) => { document.title = answer; });
</script></body></html>)";

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), "answered");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  std::fputs("answered\n", stderr);
  std::fflush(stderr);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(on_message), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // The suite's own default window size.
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 920);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_html(view, kPage, "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(content);
  return 0;
}
