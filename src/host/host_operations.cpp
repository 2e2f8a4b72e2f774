// The host's own operations that the page may call: file dialogs, message
// dialogs and the webview's zoom. Dialogs run on the main loop without
// blocking it; the page's call is answered when the user has chosen.
#include <memory>
#include <string>

#include "core/json_writer.h"
#include "host/glib_ptr.h"
#include "host/host_internal.h"

namespace qm::host {

namespace {

std::string ok_envelope(const Json& value) {
  // The replace handler turns invalid UTF-8, which a file name on Linux may hold, into U+FFFD; the
  // default handler would throw, here out of a GTK callback. A value of true gives {"ok":true}.
  return R"({"ok":)" + value.dump(-1, ' ', false, Json::error_handler_t::replace) + "}";
}

std::string err_envelope(const std::string& text) {
  std::string out = R"({"err":)";
  append_json_string(out, text);
  return out + "}";
}

std::string text_arg(const Json& args, const char* key) {
  // The order of the tests matters: on a const Json, operator[] with an absent key is undefined,
  // so contains must come first. A missing key and a wrong type both end as empty text, which
  // callers can't tell from a given "".
  if (args.is_object() && args.contains(key) && args[key].is_string()) return args[key].get<std::string>();
  return {};
}

bool bool_arg(const Json& args, const char* key) {
  return args.is_object() && args.contains(key) && args[key].is_boolean() && args[key].get<bool>();
}

void add_filters(GtkFileChooser* chooser, const Json& args) {
  if (!args.is_object() || !args.contains("filters") || !args["filters"].is_array()) return;
  for (const auto& f : args["filters"]) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    const std::string name = text_arg(f, "name");
    gtk_file_filter_set_name(filter, name.c_str());
    if (f.contains("extensions") && f["extensions"].is_array()) {
      for (const auto& ext : f["extensions"]) {
        if (!ext.is_string()) continue;
        const std::string pattern = "*." + ext.get<std::string>();
        gtk_file_filter_add_pattern(filter, pattern.c_str());
      }
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Where a dialog opens when the page names no folder: the user's documents,
// as other desktop programs do, never the process's working folder.
std::string documents_folder() {
  const gchar* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // The lookup gives null when no documents folder is configured, and a configured one may be gone
  // from the disk; both cases fall back to the home folder.
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

// An existing absolute folder opens as it is. Any other path is split: when saving,
// "/home/u/out.pdf" opens /home/u and suggests out.pdf, while a bare "out.pdf" opens the documents
// folder with the same suggestion. An empty path suggests no name.
void apply_default_path(GtkFileChooser* chooser, const std::string& path, bool saving) {
  if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) && g_path_is_absolute(path.c_str())) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  GCharPtr dir(g_path_get_dirname(path.c_str()));
  GCharPtr base(g_path_get_basename(path.c_str()));
  // For a bare name g_path_get_dirname gives ".", the working folder, so dir is used for absolute
  // paths only.
  const bool has_folder = !path.empty() && g_path_is_absolute(path.c_str());
  gtk_file_chooser_set_current_folder(chooser, has_folder ? dir.get() : documents_folder().c_str());
  if (saving && !path.empty()) gtk_file_chooser_set_current_name(chooser, base.get());
}

// Travels as the signal's data pointer from open_file_dialog to on_file_response, which takes it
// back and frees it.
struct DialogCall {
  std::unique_ptr<PendingReply> reply;
  bool multiple = false;
};

void on_file_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
  // Stays null unless the user accepts, so a cancelled dialog answers {"ok":null} and not an
  // error.
  Json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (call->multiple) {
      result = Json::array();
      GSList* files = gtk_file_chooser_get_filenames(chooser);
      for (GSList* it = files; it != nullptr; it = it->next) {
        result.push_back(static_cast<const char*>(it->data));
      }
      // The caller owns both the list and its names; push_back has already copied the names into
      // the result.
      g_slist_free_full(files, g_free);
    } else {
      GCharPtr file(gtk_file_chooser_get_filename(chooser));
      if (file) result = file.get();
    }
  }
  call->reply->send(ok_envelope(result));
  // Drops the reference that gtk_file_chooser_native_new gave, which kept the dialog alive while
  // it was open.
  g_object_unref(dialog);
}

void open_file_dialog(HostWindow& host, const std::string& name, const Json& args,
                      std::unique_ptr<PendingReply> reply) {
  // Any name but this one leads to an open dialog, or to a folder dialog when "directory" is true.
  // Saving ignores both "directory" and "multiple".
  const bool saving = name == "plugin:dialog.save";
  const bool folder = !saving && bool_arg(args, "directory");
  const GtkFileChooserAction action = saving   ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                               : GTK_FILE_CHOOSER_ACTION_OPEN;
  const std::string title = text_arg(args, "title");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), GTK_WINDOW(host.window), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  auto call = std::make_unique<DialogCall>();
  call->multiple = !saving && bool_arg(args, "multiple");
  gtk_file_chooser_set_select_multiple(chooser, call->multiple);
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filters(chooser, args);
  apply_default_path(chooser, text_arg(args, "defaultPath"), saving);
  call->reply = std::move(reply);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // From here the handler owns the call, so multiple and reply must be filled in before this line.
  g_signal_connect(dialog, "response", G_CALLBACK(on_file_response), call.release());
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The response is ignored: pressing OK and closing the dialog both answer null.
void on_message_response(GtkDialog* dialog, gint, gpointer data) {
  std::unique_ptr<PendingReply> reply(static_cast<PendingReply*>(data));
  reply->send(ok_envelope(nullptr));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void show_message(HostWindow& host, const Json& args, std::unique_ptr<PendingReply> reply) {
  const std::string kind = text_arg(args, "kind");
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  // The message is passed through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(host.window), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                             text_arg(args, "message").c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), text_arg(args, "title").c_str());
  g_signal_connect(dialog, "response", G_CALLBACK(on_message_response), reply.release());
  gtk_widget_show(dialog);
}

}  // namespace

// Zoom is settled at once and never reaches the test hook. For other names the hook may answer
// first; without an answer, the reply moves into the dialog's signal handler and is sent from
// there. A name that is not the message dialog's falls through to the file dialog.
void run_host_operation(HostWindow& host, const std::string& name, const Json& args,
                        std::unique_ptr<PendingReply> reply) {
  if (name == "plugin:webview.set_zoom") {
    if (!args.is_object() || !args.contains("value") || !args["value"].is_number()) {
      reply->send(err_envelope("invalid args `value` for command `set_zoom`: expected a number"));
      return;
    }
    webkit_web_view_set_zoom_level(host.view, args["value"].get<double>());
    reply->send(ok_envelope(nullptr));
    return;
  }
  if (host.hooks.answer_dialog) {
    if (auto answer = host.hooks.answer_dialog(name, args)) {
      reply->send(ok_envelope(*answer));
      return;
    }
  }
  if (name == "plugin:dialog.message") {
    show_message(host, args, std::move(reply));
  } else {
    open_file_dialog(host, name, args, std::move(reply));
  }
}

}  // namespace qm::host
