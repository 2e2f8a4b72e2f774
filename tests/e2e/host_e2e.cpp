// The real program's window under a display server: the page loads from the
// embedded table, calls travel through the real bridge, calls without the
// launch key stay unanswered, the zoom keys reach the page, and what the
// window prints keeps every scene whole under repeated column headers.
// Usage: host_e2e [snapshot.png]      the first run
//        host_e2e --second-run        a later run on the same data folder
//        host_e2e --close-run         edits a row and closes the window at once
//        host_e2e --reopen-run        finds that edit after a restart
//        host_e2e --print-run         prints a character's documents and reads the pages
//        host_e2e --jump-run          scrolls a long scene table in jumps
//        host_e2e --edit-scroll-run   types into a cell while the wheel scrolls its row away and back
//        host_e2e --busy-print-run    the same for a character in 206 scenes
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/embedded_assets.h"
#include "core/app_data_dir.h"
#include "core/json_read.h"
#include "core/rendering_mode.h"
#include "db/db_state.h"
#include "host/app_context.h"
#include "host/host_application.h"
#include "host/host_internal.h"
#include "host/host_window.h"
#include "webview_driver.h"

namespace {

using qm::webview_driver::send_key;
using qm::webview_driver::send_wheel;
using qm::webview_driver::spin_until;
using Clock = std::chrono::steady_clock;
int failures = 0;

std::string eval(WebKitWebView* view, const std::string& body, int timeout_ms = 5000) {
  return qm::webview_driver::eval_in_page(view, body, timeout_ms);
}

void check(bool ok, const std::string& what, const std::string& detail = {}) {
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  if (!ok) ++failures;
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Calls from the page that carry the launch key are always answered, even
// when their text cannot be read; calls without it never are.
void check_every_keyed_call_answered(WebKitWebView* view) {
  struct Case {
    const char* what;
    const char* message;  // script giving the posted text; `key` is the launch key
    const char* expected;
  };
  const Case cases[] = {
      {"a lone surrogate in the arguments",
       "JSON.stringify({key, cmd: 'update_location', args: {id: 1, name: '\\ud800'}})",
       R"("{\"err\":\"Malformed call\"}")"},
      {"a call without a name", "JSON.stringify({key, args: {}})", R"("{\"err\":\"Malformed call\"}")"},
      {"a name that is not a text", "JSON.stringify({key, cmd: 7, args: {}})", R"("{\"err\":\"Malformed call\"}")"},
      {"a text cut short", "JSON.stringify({key, cmd: 'list_scenes'}).slice(0, -2)",
       R"("{\"err\":\"Malformed call\"}")"},
      {"a wrong key with a lone surrogate",
       "JSON.stringify({key: 'x' + key.slice(1), cmd: 'list_scenes', s: '\\ud800'})", R"("silent")"},
      {"no key and a lone surrogate", "JSON.stringify({cmd: 'list_scenes', s: '\\ud800'})", R"("silent")"},
  };
  for (const auto& c : cases) {
    const std::string answer = eval(view, std::string(R"(
        const key = window.__QUILLAMORE__.key;
        const answer = window.webkit.messageHandlers.ipc.postMessage()") +
                                              c.message + R"();
        return await Promise.race([answer, new Promise(r => setTimeout(() => r('silent'), 700))]);)");
    check(answer == c.expected, std::string("keyed calls are answered: ") + c.what, answer);
  }
}

// A second launch of the program presents the running window and ends; no
// second window opens on the same files.
void check_second_launch_presents(qm::host::HostApplication& application) {
  const char* program = std::getenv("QUILLAMORE_PROGRAM");
  if (program == nullptr) {
    check(false, "a second launch presents the window", "QUILLAMORE_PROGRAM is not set");
    return;
  }
  int activations = 0;
  const gulong handler =
      g_signal_connect(application.gtk(), "activate",
                       G_CALLBACK(+[](GtkApplication*, gpointer d) { ++*static_cast<int*>(d); }), &activations);
  GtkWindow* before = gtk_application_get_active_window(application.gtk());
  gchar* argv[] = {const_cast<gchar*>(program), nullptr};
  GPid pid = 0;
  GError* error = nullptr;
  if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid, &error)) {
    check(false, "a second launch presents the window", error->message);
    g_error_free(error);
    return;
  }
  int status = -1;
  g_child_watch_add(
      pid, +[](GPid, gint st, gpointer d) { *static_cast<int*>(d) = st; }, &status);
  const bool ended = spin_until([&] { return status != -1; }, 15000);
  if (!ended) kill(pid, SIGKILL);
  g_spawn_close_pid(pid);
  g_signal_handler_disconnect(application.gtk(), handler);
  check(ended && g_spawn_check_wait_status(status, nullptr), "a second launch ends by itself",
        ended ? std::to_string(status) : "still running");
  check(activations == 1, "a second launch activates the running instance", std::to_string(activations));
  const guint windows = g_list_length(gtk_application_get_windows(application.gtk()));
  check(windows == 1 && gtk_application_get_active_window(application.gtk()) == before,
        "the running window stays the only one", std::to_string(windows));
}

// Shows a real file dialog from a page call, gives the folder it opened in
// and cancels it.
std::string dialog_folder(WebKitWebView* view, const std::string& operation, const std::string& args_json) {
  webkit_web_view_evaluate_javascript(
      view,
      ("window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({key: window.__QUILLAMORE__.key, cmd: '" +
       operation + "', args: " + args_json + "}));")
          .c_str(),
      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  GtkWidget* chooser = nullptr;
  spin_until(
      [&] {
        GList* tops = gtk_window_list_toplevels();
        for (GList* it = tops; it != nullptr; it = it->next) {
          if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
            chooser = GTK_WIDGET(it->data);
          }
        }
        g_list_free(tops);
        return chooser != nullptr;
      },
      5000);
  if (chooser == nullptr) return "<no dialog>";
  // The dialog reports its folder once it has loaded it.
  gchar* folder = nullptr;
  spin_until([&] { return (folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser))) != nullptr; },
             5000);
  std::string result = folder != nullptr ? folder : "<none>";
  g_free(folder);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  spin_until([&] { return !gtk_widget_get_visible(chooser); }, 5000);
  return result;
}

// Dialogs open in the user's documents folder unless the page names a folder.
void check_dialog_folders(WebKitWebView* view, const std::filesystem::path& named) {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  const std::string expected = documents != nullptr ? documents : g_get_home_dir();
  check(expected != std::filesystem::current_path().string(), "the documents folder is not the working folder",
        expected);
  struct Case {
    const char* what;
    const char* operation;
    std::string args;
    std::string folder;
  };
  const Case cases[] = {
      {"an open dialog without a folder", "plugin:dialog.open", "{title: 'Open', filters: []}", expected},
      {"a save dialog given only a name", "plugin:dialog.save", "{title: 'New', defaultPath: 'Spring.db'}", expected},
      {"an open dialog given a folder", "plugin:dialog.open",
       "{title: 'Folder', directory: true, defaultPath: '" + named.string() + "'}", named.string()},
      {"a save dialog given a path", "plugin:dialog.save",
       "{title: 'Save', defaultPath: '" + (named / "a.pdf").string() + "'}", named.string()},
  };
  for (const auto& c : cases) {
    const std::string folder = dialog_folder(view, c.operation, c.args);
    check(folder == c.folder, std::string("dialog folder: ") + c.what, folder);
  }
}

std::string call_command(WebKitWebView* view, const std::string& cmd, const std::string& args_json) {
  return eval(view,
              "return await window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({key: "
              "window.__QUILLAMORE__.key, cmd: '" +
                  cmd + "', args: " + args_json + "}));");
}

void type_text(WebKitWebView* view, const std::string& text) {
  for (const char ch : text) {
    send_key(GTK_WIDGET(view), gdk_unicode_to_keyval(static_cast<guint>(ch)), GdkModifierType{});
    eval(view, "await new Promise(r => requestAnimationFrame(r)); return 1;");
  }
  // The webview hands keys on one at a time: wait until the page has them all.
  eval(view, "for (let i = 0; i < 300 && document.activeElement?.value !== " + qm::Json(text).dump() +
                 "; i++) await new Promise(r => setTimeout(r, 10)); return 1;");
}

void reload_and_wait(WebKitWebView* view) {
  qm::webview_driver::reload_and_wait(view, 20000);
}

// Types a new scene's title into the scene table and closes the window while
// the row still has the focus, so its save is still pending.
void close_with_pending_edit(qm::host::HostApplication& application, const std::filesystem::path& project) {
  WebKitWebView* view = application.window()->view;
  const std::string created =
      call_command(view, "create_project", R"({path: ')" + project.string() + R"(', title: 'Harbour'})");
  check(created.find("\\\"ok\\\"") != std::string::npos, "a project is created", created);
  // Start-up reopens the project just created.
  reload_and_wait(view);
  const std::string focused = eval(view, R"(
      let input = null;
      for (let i = 0; i < 1000 && !input; i++) {
        await new Promise(r => setTimeout(r, 10));
        if (document.querySelector('[data-screen="project"]')) input = document.querySelector('[data-row="0"][data-col="1"]');
      }
      if (!input) return 'no table';
      input.focus();
      return document.activeElement === input ? 'focused' : 'not focused';)",
                                   15000);
  check(focused == "\"focused\"", "the reopened project shows the scene table", focused);
  gtk_window_present(GTK_WINDOW(application.window()->window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  type_text(view, "42A");
  const std::string typed = eval(view, "return document.activeElement?.value ?? '';");
  check(typed == "\"42A\"", "the scene number is typed into the row", typed);
  gtk_window_close(GTK_WINDOW(application.window()->window));
  check(spin_until([&] { return application.window_closed(); }, 10000), "the window closes after the page's saves");
}

// After a restart the project reopens with the edit that was pending when
// the window closed; then a page whose saves never finish cannot keep the
// window open.
void check_edit_survived_close(qm::host::HostApplication& application) {
  WebKitWebView* view = application.window()->view;
  const std::string scenes = eval(view, R"(
      for (let i = 0; i < 1000 && !document.querySelector('[data-screen="project"]'); i++) {
        await new Promise(r => setTimeout(r, 10));
      }
      return await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'list_scenes', args: {}}));)",
                                  15000);
  check(scenes.find("\\\"scene_number\\\":\\\"42A\\\"") != std::string::npos,
        "an edit made just before closing is stored", scenes);
  eval(view,
       "Object.defineProperty(window, '__quillamoreFlushPendingSaves', {value: () => new Promise(() => {}), "
       "configurable: true}); return 1;");
  gtk_window_close(GTK_WINDOW(application.window()->window));
  check(spin_until([&] { return application.window_closed(); }, 12000),
        "a page whose saves never finish still lets the window close");
}

// Every window.print() of the page goes to a PDF file instead of the dialog a
// user sees; `finished` counts the prints written.
struct PrintTarget {
  std::filesystem::path pdf;
  int finished = 0;
  Clock::time_point asked;  // when the page asked to print
};

void print_to_files(WebKitWebView* view, PrintTarget& target) {
  g_signal_connect(view, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation* op, gpointer data) -> gboolean {
                     auto* t = static_cast<PrintTarget*>(data);
                     t->asked = Clock::now();
                     GtkPrintSettings* settings = gtk_print_settings_new();
                     gtk_print_settings_set_printer(settings, "Print to File");
                     const std::string uri = "file://" + t->pdf.string();
                     gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
                     gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
                     webkit_print_operation_set_print_settings(op, settings);
                     g_object_unref(settings);
                     g_signal_connect(op, "finished", G_CALLBACK(+[](WebKitPrintOperation*, gpointer d) {
                                        ++static_cast<PrintTarget*>(d)->finished;
                                      }),
                                      t);
                     webkit_print_operation_print(op);
                     return TRUE;
                   }),
                   &target);
}

// The text of each page of a PDF, laid out as printed.
std::vector<std::string> pdf_pages(const std::filesystem::path& pdf) {
  const std::string file = pdf.string();
  gchar* argv[] = {const_cast<gchar*>("pdftotext"), const_cast<gchar*>("-layout"), const_cast<gchar*>(file.c_str()),
                   const_cast<gchar*>("-"), nullptr};
  gchar* out = nullptr;
  gint status = 0;
  std::vector<std::string> pages;
  if (!g_spawn_sync(nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, &out, nullptr, &status, nullptr) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    g_free(out);
    return pages;
  }
  std::string text = out;
  g_free(out);
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

std::set<std::string> words_of(const std::string& text) {
  std::set<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.insert(word);
  return words;
}

std::string last_line(const std::string& page) {
  std::istringstream in(page);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    if (line.find_first_not_of(" \t") != std::string::npos) last = line;
  }
  return last;
}

// A season block as the costume department gets it: story days of scenes
// with synopses long enough that a character's documents take many pages,
// one scene longer than any page, and scenes without a story day.
struct PlannedScene {
  int day;  // 0: no story day
  std::string label;
  int words;
  bool opens_group;  // the first scene of its story day, or of the unassigned ones
  bool opens_run;    // worn in another costume than the scene before: a costume box opens it on the sheet
};

// Every fourth scene is worn in the second costume.
bool in_second_costume(std::size_t index) {
  return index % 4 == 3;
}

struct SeasonSize {
  int days;
  int scenes_a_day;
  int unassigned;
};

// A block of a few story days, or a character who is in most of a season.
constexpr SeasonSize kBlock{4, 6, 3};
constexpr SeasonSize kBusySeason{51, 4, 2};

std::vector<PlannedScene> season_plan(const SeasonSize& size) {
  const int lengths[] = {30, 90, 110, 60, 100, 45};
  std::vector<PlannedScene> plan;
  int number = 101;
  for (int day = 1; day <= size.days; ++day) {
    for (int k = 0; k < size.scenes_a_day; ++k) {
      plan.push_back({day, "Q" + std::to_string(number++), day == 2 && k == 1 ? 1100 : lengths[(day + k) % 6], k == 0});
    }
  }
  for (int k = 0; k < size.unassigned; ++k) {
    plan.push_back({0, "Q" + std::to_string(number++), lengths[(k * 2) % 6], k == 0});
  }
  for (std::size_t i = 1; i < plan.size(); ++i) {
    plan[i].opens_run = in_second_costume(i) != in_second_costume(i - 1);
  }
  return plan;
}

// The synopsis word k of a scene: unique in the whole document.
std::string plan_word(const PlannedScene& scene, int k) {
  std::string stem = scene.label;
  stem[0] = 'q';
  return stem + "w" + std::to_string(k) + "x";
}

std::string plan_json(const std::vector<PlannedScene>& plan) {
  std::string json = "[";
  for (const auto& scene : plan) {
    std::string synopsis;
    for (int k = 0; k < scene.words; ++k) synopsis += (k > 0 ? " " : "") + plan_word(scene, k);
    json += (json.size() > 1 ? "," : "") + std::string("{\"day\":") + std::to_string(scene.day) + ",\"label\":\"" +
            scene.label + "\",\"synopsis\":\"" + synopsis + "\"}";
  }
  return json + "]";
}

// What a reader finds on the printed pages of one document: every scene whole
// on one page, the column headers on every page, and no page ending with a
// day header whose first scene is on the next. A scene taller than the room
// where it starts goes on over pages with its label on each: the one longer
// than a page, and on the costume sheet a long scene that opens a day under
// the photo area, or its costume's run under a costume box.
struct PrintedDocument {
  const char* button;
  const char* file;
  bool day_header_rows;
  bool openers_may_continue;
};

void check_printed_document(const PrintedDocument& document, const std::filesystem::path& pdf,
                            const std::vector<PlannedScene>& plan) {
  const std::string what = document.button;
  const std::vector<std::string> pages = pdf_pages(pdf);
  check(pages.size() >= 3, what + ": printed over several pages", std::to_string(pages.size()));
  std::vector<std::set<std::string>> words;
  for (const auto& page : pages) words.push_back(words_of(page));
  std::string missing_headers;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (const char* header : {"SCENE", "CHARACTERS", "SYNOPSIS"}) {
      if (words[p].count(header) == 0) missing_headers += " page " + std::to_string(p + 1) + " " + header;
    }
  }
  check(missing_headers.empty(), what + ": the column headers are on every page", missing_headers);
  std::string split;
  std::string lost;
  std::string unlabelled;
  for (const auto& scene : plan) {
    std::set<std::size_t> on;
    for (int k = 0; k < scene.words; ++k) {
      const std::string word = plan_word(scene, k);
      int found = 0;
      for (std::size_t p = 0; p < pages.size(); ++p) {
        if (words[p].count(word) > 0) {
          ++found;
          on.insert(p);
        }
      }
      if (found != 1) lost += " " + word + " on " + std::to_string(found) + " pages";
    }
    // On the sheet a scene opens its day under the photo area, or its costume's
    // run under a costume box, and has that much less room.
    const bool may_continue =
        scene.words > 1000 || (document.openers_may_continue && (scene.opens_group || scene.opens_run));
    if (on.size() > 1 && !may_continue) split += " " + scene.label;
    for (const std::size_t p : on) {
      if (words[p].count(scene.label) == 0) unlabelled += " " + scene.label + " on page " + std::to_string(p + 1);
    }
  }
  check(lost.empty(), what + ": every word of every synopsis is printed once", lost.substr(0, 300));
  check(split.empty(), what + ": no scene row is split across pages", split);
  check(unlabelled.empty(), what + ": every page a scene is on carries its label", unlabelled);
  if (document.day_header_rows) {
    std::string ending;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::string last = last_line(pages[p]);
      if (last.find("Tideday") != std::string::npos || last.find("Unassigned") != std::string::npos) {
        ending += " page " + std::to_string(p + 1) + ": " + last;
      }
    }
    check(ending.empty(), what + ": no page ends with a day header", ending);
  }
}

// In the page: `call(cmd, args)` runs one command through the bridge and
// gives its reply, or throws its error.
constexpr const char* kPageCommandCall = R"(
      const call = async (cmd, args) => {
        const envelope = JSON.parse(await window.webkit.messageHandlers.ipc.postMessage(
            JSON.stringify({key: window.__QUILLAMORE__.key, cmd, args})));
        if ('err' in envelope) throw new Error(cmd + ': ' + envelope.err);
        return envelope.ok;
      };)";

// Prints one character's Quillamore list and costume sheet from the scene
// history, as a user does, and reads what reached the paper. A busy
// character's documents run to hundreds of pages; the program must live
// through printing both, one after the other.
void check_printed_pages(qm::host::HostApplication& application, const std::filesystem::path& folder,
                         const SeasonSize& size) {
  WebKitWebView* view = application.window()->view;
  const std::vector<PlannedScene> plan = season_plan(size);
  // Storing a scene takes four calls; a busy season takes a while on a loaded machine.
  const int store_ms = 15000 + static_cast<int>(plan.size()) * 300;
  const int print_ms = 20000 + static_cast<int>(plan.size()) * 1000;
  const std::string made = eval(view,
                                std::string(kPageCommandCall) + R"(
      await call('create_project', {path: )" +
                                    qm::Json((folder / "Season.db").string()).dump() +
                                    R"(, title: 'Season'});
      const plan = )" + plan_json(plan) +
                                    R"(;
      const anna = await call('upsert_character', {input: {character_name: 'Anna', role_number: '1',
          actor_name: 'Eva Berg', character_type: 'principal', quantity: 1}});
      const coat = await call('upsert_costume', {input: {character_id: anna.id, name: 'Coat'}});
      const apron = await call('upsert_costume', {input: {character_id: anna.id, name: 'Apron'}});
      const days = {};
      for (const planned of plan) {
        const n = planned.day;
        if (n && !days[n]) days[n] = await call('upsert_story_day', {input: {day_number: n, title: 'Tideday' + n}});
      }
      let after = null;
      for (const [k, planned] of plan.entries()) {
        const scene = await call('insert_scene_after', {afterId: after});
        after = scene.id;
        await call('update_scene', {input: {...scene, scene_number: planned.label, synopsis: planned.synopsis,
            story_day_id: planned.day ? days[planned.day].id : null}});
        await call('assign_character_to_scene', {sceneId: scene.id, characterId: anna.id});
        await call('set_scene_character_costume', {sceneId: scene.id, costumeId: k % 4 === 3 ? apron.id : coat.id});
      }
      localStorage.setItem('language', 'en');
      return plan.length;)",
                                store_ms);
  check(made == std::to_string(plan.size()), "a season block is stored", made);
  reload_and_wait(view);
  const std::string opened = eval(view, R"(
      const soon = async (find) => {
        for (let i = 0; i < 1000; i++) {
          const found = find();
          if (found) return found;
          await new Promise(r => setTimeout(r, 10));
        }
        return null;
      };
      if (!await soon(() => document.querySelector('[data-screen="project"]'))) return 'no project';
      const nav = await soon(() => [...document.querySelectorAll('nav button')].find(b => b.textContent.includes('Characters')));
      nav.click();
      (await soon(() => document.querySelector('[title="Quillamore"]'))).click();
      return await soon(() => document.querySelector('[data-page="character-history"]')) ? 'history' : 'no history';)",
                                  15000);
  check(opened == "\"history\"", "the character's scene history opens", opened);

  PrintTarget target;
  print_to_files(view, target);
  const PrintedDocument documents[] = {{"Quillamore List", "list.pdf", true, false},
                                       {"Costume Sheet", "sheet.pdf", false, true}};
  for (const auto& document : documents) {
    target.pdf = folder / document.file;
    const int before = target.finished;
    const auto clicked = Clock::now();
    eval(view, std::string("[...document.querySelectorAll('button')].find(b => b.textContent.trim() === '") +
                   document.button + "').click(); return 1;");
    check(spin_until([&] { return target.finished > before; }, print_ms), std::string(document.button) + " prints");
    const auto ms = [&](Clock::time_point until) {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(until - clicked).count());
    };
    std::printf("%s: the page asks to print %lld ms after the click, the file is written after %lld ms\n",
                document.button, ms(target.asked), ms(Clock::now()));
    check_printed_document(document, target.pdf, plan);
    // The page is back from printing before the next print.
    eval(view, R"(for (let i = 0; i < 600 && document.querySelector('.print-layout'); i++)
                    await new Promise(r => setTimeout(r, 10)); return 1;)",
         10000);
  }
}

// Before the page's first frame the window shows the page's own background,
// not GTK's grey, and the webview draws in the mode chosen for this machine.
void check_first_frame_and_rendering(qm::host::HostWindow* host) {
  GdkRGBA* shown = nullptr;
  GtkStyleContext* style = gtk_widget_get_style_context(host->window);
  gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &shown, nullptr);
  GdkRGBA page{};
  webkit_web_view_get_background_color(host->view, &page);
  const bool same = shown != nullptr && gdk_rgba_equal(shown, &page);
  qm::host::GCharPtr text(shown != nullptr ? gdk_rgba_to_string(shown) : g_strdup("none"));
  check(same, "the window's first frame is the page's background", text.get());
  if (shown != nullptr) gdk_rgba_free(shown);

  const auto chosen = qm::choose_rendering_mode(qm::read_graphics_path());
  const auto policy = webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(host->view));
  check((policy == WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) == chosen.acceleration_off,
        "the webview renders in the mode chosen for this machine", chosen.reason);
}

// Scrolls a long scene table by 1,000 px at a time, as PageDown or a click in
// the scroll bar does, and looks in the first frame that shows each jump for
// places in the view where no row is drawn.
void check_rows_follow_jumps(qm::host::HostApplication& application, const std::filesystem::path& folder) {
  WebKitWebView* view = application.window()->view;
  const std::string made = eval(view,
                                std::string(kPageCommandCall) + R"(
      await call('create_project', {path: )" +
                                    qm::Json((folder / "Long.db").string()).dump() + R"(, title: 'Long'});
      let after = null;
      for (let n = 0; n < 300; n++) after = (await call('insert_scene_after', {afterId: after})).id;
      return 300;)",
                                30000);
  check(made == "300", "a long scene table is stored", made);
  reload_and_wait(view);
  const std::string blank = eval(view, R"(
      for (let i = 0; i < 1500 && !document.querySelector('[data-index]'); i++) await new Promise(r => setTimeout(r, 10));
      let box = document.querySelector('[data-index]');
      while (box && !(box.scrollHeight > box.clientHeight && /(auto|scroll)/.test(getComputedStyle(box).overflowY))) box = box.parentElement;
      if (!box) return 'no scrolling table';
      const frame = () => new Promise(r => requestAnimationFrame(r));
      await frame();
      const blankNow = () => {
        // Below the sticky header, above the horizontal scroll bar (which may lie over the rows).
        const rect = box.getBoundingClientRect();
        for (let y = rect.top + 60; y < rect.bottom - 16; y += 24) {
          if (!document.elementFromPoint(rect.left + 40, y)?.closest('[data-index]')) return true;
        }
        return false;
      };
      let jumps = 0, blank = 0;
      const missed = [];
      for (let top = -1; box.scrollTop !== top;) {
        top = box.scrollTop;
        box.scrollTop = top + 1000;
        jumps++;
        // The first frame that paints the jump: its callbacks come after its
        // scroll events and before its paint.
        await frame();
        if (blankNow()) {
          blank++;
          const drawn = [...document.querySelectorAll('[data-index]')].map(e => +e.dataset.index);
          missed.push(box.scrollTop + ' px: rows ' + Math.min(...drawn) + '-' + Math.max(...drawn));
        }
        await frame();
      }
      return blank + ' of ' + jumps + (missed.length ? ' (' + missed.join(', ') + ')' : '');)",
                                 30000);
  check(blank.rfind("\"0 of ", 0) == 0, "rows are drawn one frame after a 1,000 px jump", blank);
}

// Real keys into a descriptor cell, with real wheel turns that take its row
// far out of view and back between them: every key lands in the cell, the
// focus never leaves it, and leaving the row with Enter stores the text.
void check_edit_survives_scroll(qm::host::HostApplication& application, const std::filesystem::path& folder) {
  WebKitWebView* view = application.window()->view;
  const std::string made = eval(view,
                                std::string(kPageCommandCall) + R"(
      await call('create_project', {path: )" +
                                    qm::Json((folder / "Scroll.db").string()).dump() + R"(, title: 'Scroll'});
      let after = null;
      for (let n = 1; n <= 120; n++) {
        const scene = await call('insert_scene_after', {afterId: after});
        await call('update_scene', {input: {...scene, scene_number: String(n)}});
        after = scene.id;
      }
      return 120;)",
                                60000);
  check(made == "120", "a scene table of 120 rows is stored", made);
  reload_and_wait(view);
  const std::string focused = eval(view, R"(
      let field = null;
      for (let i = 0; i < 1500 && !field; i++) {
        await new Promise(r => setTimeout(r, 10));
        field = document.querySelector('[data-row="0"][data-col="2"]');
      }
      if (!field) return 'no table';
      field.focus();
      return document.activeElement === field ? 'focused' : 'not focused';)",
                                   20000);
  check(focused == "\"focused\"", "the descriptor cell of the first row has the focus", focused);
  gtk_window_present(GTK_WINDOW(application.window()->window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  const std::string where = eval(view, R"(
      const box = document.querySelector('[role="table"]').parentElement;
      const rect = box.getBoundingClientRect();
      return [rect.left + rect.width / 2, rect.top + rect.height / 2];)");
  const qm::Json point = qm::Json::parse(where);
  const double x = point.at(0).get<double>();
  const double y = point.at(1).get<double>();
  const auto keys = [&](const std::string& text, const std::string& whole) {
    for (const char ch : text) {
      send_key(GTK_WIDGET(view), gdk_unicode_to_keyval(static_cast<guint>(ch)), GdkModifierType{});
    }
    return eval(view,
                "for (let i = 0; i < 300 && document.activeElement?.value !== " + qm::Json(whole).dump() +
                    "; i++) await new Promise(r => setTimeout(r, 10)); return document.activeElement?.value ?? null;");
  };
  const std::string scroll_top = "return document.querySelector('[role=\"table\"]').parentElement.scrollTop;";
  // Turns the wheel a notch at a time until the view has moved past `limit` (down) or back to the top (up).
  const auto wheel = [&](bool down) {
    for (int i = 0; i < 60; ++i) {
      const double top = std::stod(eval(view, scroll_top));
      if (down ? top >= 600 : top <= 0) break;
      send_wheel(GTK_WIDGET(view), x, y, down ? 1 : -1);
      eval(view, "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); return 1;");
    }
    // The drawn rows settle once the scroll has stopped.
    eval(view, "await new Promise(r => setTimeout(r, 300)); return 1;");
    return std::stod(eval(view, scroll_top));
  };
  keys("Fi", "Fi");
  const double away = wheel(true);
  check(away >= 600, "the wheel scrolls the grid 600 px down", std::to_string(away));
  const std::string first_row_drawn =
      eval(view, "return !!document.querySelector('[data-row=\"0\"][data-col=\"2\"]');");
  const std::string typed_away = keys("gh", "Figh");
  check(typed_away == "\"Figh\"", "keys typed while the row is out of view go into the cell",
        typed_away + ", the row drawn: " + first_row_drawn);
  const double back = wheel(false);
  check(back <= 0, "the wheel scrolls the grid back to the top", std::to_string(back));
  const std::string typed = keys("t", "Fight");
  const std::string still =
      eval(view, "return document.activeElement?.matches('[data-row=\"0\"][data-col=\"2\"]') ?? false;");
  check(typed == "\"Fight\"" && still == "true", "the cell holds every key and keeps the focus", typed + " " + still);
  send_key(GTK_WIDGET(view), GDK_KEY_Return, GdkModifierType{});
  const std::string stored = eval(view, std::string(kPageCommandCall) + R"(
      for (let i = 0; i < 500; i++) {
        const scenes = await call('list_scenes', {});
        if (scenes[0].title !== null) return scenes[0].title;
        await new Promise(r => setTimeout(r, 10));
      }
      return null;)",
                                  15000);
  check(stored == "\"Fight\"", "leaving the row stores the whole text", stored);
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = Clock::now();
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "host_e2e: no display\n");
    return 2;
  }
  qm::DbState db;
  const qm::host::AppContext context = qm::host::build_app_context(qm::assets::embedded_assets());
  const qm::Application app{qm::app_data_dir_from_environment()};
  qm::host::HostApplication application(context, db, app);
  if (!application.start()) {
    std::fprintf(stderr, "host_e2e: the application cannot register\n");
    return 2;
  }
  qm::host::HostWindow* host = application.window();
  WebKitWebView* view = host->view;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool second_run = mode == "--second-run";
  if (mode.rfind("--", 0) != 0) check_first_frame_and_rendering(host);

  bool loaded = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer d) {
                     if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(d) = true;
                   }),
                   &loaded);
  check(spin_until([&] { return loaded; }, 20000), "page loads from the embedded table");
  // First paint: the page's script has rendered into the root, in place of
  // the document's own loading screen, and a frame has been drawn.
  const std::string painted = eval(view, R"(
      const root = document.getElementById('root');
      const rendered = () => root && root.childElementCount > 0 && !root.querySelector('[data-boot-loading]');
      for (let i = 0; i < 500 && !rendered(); i++) {
        await new Promise(r => setTimeout(r, 10));
      }
      await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)));
      return root?.childElementCount ?? -1;)");
  const auto first_paint_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  check(painted != "0" && painted != "-1" && painted.rfind("<", 0) != 0, "the page's script rendered", painted);
  std::printf("time from start to first paint: %lld ms\n", static_cast<long long>(first_paint_ms));
  const auto totals = qm::assets::embedded_asset_totals();
  std::printf("asset table: %zu files, %zu bytes stored, %zu bytes unpacked\n", totals.files, totals.stored_bytes,
              totals.unpacked_bytes);

  if (mode == "--edit-scroll-run") {
    check_edit_survives_scroll(application, app.data_dir);
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  if (mode == "--jump-run") {
    check_rows_follow_jumps(application, app.data_dir);
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  if (mode == "--print-run" || mode == "--busy-print-run") {
    check_printed_pages(application, app.data_dir, mode == "--print-run" ? kBlock : kBusySeason);
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  if (mode == "--close-run" || mode == "--reopen-run") {
    if (mode == "--close-run") {
      close_with_pending_edit(application, app.data_dir / "Harbour.db");
    } else {
      check_edit_survived_close(application);
    }
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  if (second_run) {
    // What the page stored in the first run is still there.
    const std::string stored = eval(view, "return [localStorage.getItem('language'), localStorage.getItem('theme')];");
    check(stored == R"(["de","dark"])", "web storage survives a restart", stored);
    const std::string shown = eval(view, R"(
        for (let i = 0; i < 300 && !document.body.innerText.includes('Projekt'); i++) await new Promise(r => setTimeout(r, 10));
        return [document.body.innerText.includes('Öffne ein bestehendes Projekt'),
                document.documentElement.classList.contains('dark')];)");
    check(shown == "[true,true]", "the stored language and theme are in force", shown);
    std::fflush(stdout);
    std::_Exit(failures == 0 ? 0 : 1);
  }

  check(eval(view, "return location.href;") == "\"app://localhost/index.html\"", "page origin",
        eval(view, "return location.href;"));
  // The document names its module scripts by preload links and runs the entry from an inline loader.
  const std::string script_src = eval(view, "return document.querySelector('link[rel=modulepreload]')?.href ?? '';");
  check(script_src.find("app://localhost/assets/") != std::string::npos, "module script served under /assets/",
        script_src);

  // A call with the key travels through the bridge and back.
  const std::string call = R"(
      const env = await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'no_such_command', args: {}}));
      return env;)";
  check(eval(view, call) == R"("{\"err\":\"Command no_such_command not found\"}")", "a call travels the bridge",
        eval(view, call));
  const std::string settings = eval(view, R"(
      return await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'get_app_settings', args: {}}));)");
  check(settings.find("\\\"ok\\\":{") != std::string::npos || settings.find("not found") != std::string::npos,
        "a command answers through the bridge", settings);
  const std::string refused = eval(view, R"(
      return await window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: window.__QUILLAMORE__.key, cmd: 'plugin:fs.read_file', args: {}}));)");
  check(refused == R"("{\"err\":\"Command plugin:fs.read_file not allowed by ACL\"}")", "ungranted host operation",
        refused);

  check_every_keyed_call_answered(view);
  check_second_launch_presents(application);

  // The key cannot be replaced by the page.
  check(
      eval(view, "try { window.__QUILLAMORE__ = {key: 'x'}; } catch (e) {} return window.__QUILLAMORE__.key.length;") ==
          "64",
      "the launch key is frozen");

  // Without the key (or with a wrong one) there is no answer at all.
  const std::string silent = eval(view, R"(
      const answer = window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({key: 'wrong', cmd: 'get_app_settings', args: {}})).then(() => 'answered', () => 'rejected');
      const bare = window.webkit.messageHandlers.ipc.postMessage(
          JSON.stringify({cmd: 'get_app_settings', args: {}})).then(() => 'answered', () => 'rejected');
      const late = new Promise(r => setTimeout(() => r('silent'), 700));
      return [await Promise.race([answer, late]), await Promise.race([bare, late])];)");
  check(silent == R"(["silent","silent"])", "calls without the key get no answer", silent);

  // Ctrl and "=" reach the page, which zooms the webview and stores the zoom.
  const double zoom_before = webkit_web_view_get_zoom_level(view);
  gtk_window_present(GTK_WINDOW(host->window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  send_key(GTK_WIDGET(view), GDK_KEY_equal, GDK_CONTROL_MASK);
  spin_until([&] { return webkit_web_view_get_zoom_level(view) != zoom_before; }, 3000);
  const double zoom_after = webkit_web_view_get_zoom_level(view);
  check(zoom_after > zoom_before + 0.05 && zoom_after < zoom_before + 0.15, "Ctrl+= zooms by one step",
        std::to_string(zoom_before) + " -> " + std::to_string(zoom_after));
  const auto settings_file = app.data_dir / "settings.json";
  spin_until([&] { return read_text(settings_file).find("\"ui_zoom\": 1.1") != std::string::npos; }, 3000);
  check(read_text(settings_file).find("\"ui_zoom\": 1.1") != std::string::npos, "the zoom is stored",
        read_text(settings_file));

  // A real file dialog opens from a call and its cancel answers null.
  webkit_web_view_evaluate_javascript(view, R"(
      window.__dialogAnswer = 'pending';
      window.webkit.messageHandlers.ipc.postMessage(JSON.stringify({key: window.__QUILLAMORE__.key,
          cmd: 'plugin:dialog.open', args: {title: 'Open Project', multiple: false, directory: false,
          filters: [{name: 'Quillamore Project', extensions: ['db']}]}})).then(e => { window.__dialogAnswer = e; });)",
                                      -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  GtkWidget* chooser = nullptr;
  spin_until(
      [&] {
        GList* tops = gtk_window_list_toplevels();
        for (GList* it = tops; it != nullptr; it = it->next) {
          if (GTK_IS_FILE_CHOOSER_DIALOG(it->data) && gtk_widget_get_visible(GTK_WIDGET(it->data))) {
            chooser = GTK_WIDGET(it->data);
          }
        }
        g_list_free(tops);
        return chooser != nullptr;
      },
      5000);
  check(chooser != nullptr, "plugin:dialog.open shows a file dialog");
  if (chooser != nullptr) {
    check(std::string(gtk_window_get_title(GTK_WINDOW(chooser))) == "Open Project", "the dialog has the page's title");
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    const std::string answer = eval(view, R"(
        for (let i = 0; i < 300 && window.__dialogAnswer === 'pending'; i++) await new Promise(r => setTimeout(r, 10));
        return window.__dialogAnswer;)");
    check(answer == R"("{\"ok\":null}")", "a cancelled dialog answers null", answer);
  }

  check_dialog_folders(view, app.data_dir);

  // The clipboard is writable from the page without a user gesture.
  const std::string clip = eval(view, "await navigator.clipboard.writeText('Kostüm 12A'); return 'written';");
  check(clip == "\"written\"", "the page writes the clipboard", clip);

  // window.print() goes through WebKitGTK's printing; here to a PDF file
  // instead of the dialog a user sees.
  PrintTarget target;
  print_to_files(view, target);
  target.pdf = app.data_dir / "printed.pdf";
  const std::string printed = eval(view, R"(
      let after = false;
      addEventListener('afterprint', () => { after = true; }, {once: true});
      window.print();
      return 'asked';)");
  spin_until([&] { return target.finished == 1; }, 10000);
  check(read_text(target.pdf).rfind("%PDF", 0) == 0, "window.print() prints", printed);

  eval(view, "localStorage.setItem('language', 'de'); localStorage.setItem('theme', 'dark'); return 1;");

  if (argc > 1) {
    struct Snap {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    } snap;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
          auto* s = static_cast<Snap*>(data);
          s->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), res, nullptr);
          s->done = true;
        },
        &snap);
    spin_until([&] { return snap.done; }, 5000);
    if (snap.surface != nullptr) {
      cairo_surface_write_to_png(snap.surface, argv[1]);
      cairo_surface_destroy(snap.surface);
    }
  }
  std::printf("%s\n", failures == 0 ? "all host checks passed" : "host checks failed");
  std::fflush(stdout);
  std::_Exit(failures == 0 ? 0 : 1);
}
