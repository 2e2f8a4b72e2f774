#include "host/host_window.h"

#include <filesystem>
#include <memory>

#include "config/app_config.h"
#include "core/rendering_mode.h"
#include "host/bridge_key.h"
#include "host/glib_ptr.h"
#include "host/host_internal.h"
#include "host/link_opener.h"

namespace qm::host {

void HostWindowDeleter::operator()(HostWindow* w) const {
  std::default_delete<HostWindow>()(w);
}

namespace {

struct MemoryPressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* s) const { webkit_memory_pressure_settings_free(s); }
};
using MemoryPressureSettingsPtr = std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree>;

// WebKit releases the web process's memory once it passes a share of its
// limit (a third and a half of the usual 3 GB), and looks every 30 s. A
// season's PDF export leaves garbage the engine's collector does not count
// (pages of canvases and document copies held by small script objects) at
// tens of MB a second, so the process grew by gigabytes between two looks.
// Looked at every 2 s, with the thresholds at a quarter and a third: the page
// alone stays below them, so only such growth reaches them.
// Drawn in software the page holds some 120 MB less (the scene grid peaks
// near 630 MB, against 750 composited), and an export's end (840 MB and more)
// stays below a third. Only the strict release collects the script heap, so
// the export's garbage then waited for the collector's own timer, often 150 MB
// past the level before it; there both thresholds sit at a quarter, still
// clear of the page alone.
MemoryPressureSettingsPtr make_memory_pressure_settings(const RenderingMode& mode) {
  MemoryPressureSettingsPtr memory(webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_poll_interval(memory.get(), 2.0);
  webkit_memory_pressure_settings_set_conservative_threshold(memory.get(), mode.acceleration_off ? 0.24 : 0.25);
  webkit_memory_pressure_settings_set_strict_threshold(memory.get(), mode.acceleration_off ? 0.25 : 0.33);
  return memory;
}

// The webview keeps its data (web storage among it) under the application's
// own folder, so theme and language survive a restart.
GObjectPtr<WebKitWebContext> make_web_context(const Application& app, const RenderingMode& mode) {
  const std::string data = (app.data_dir / "webview").string();
  const std::string cache = (app.data_dir / "webview-cache").string();
  GObjectPtr<WebKitWebsiteDataManager> manager(
      WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr)));
  const auto memory = make_memory_pressure_settings(mode);
  return GObjectPtr<WebKitWebContext>(
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager.get(),
                                      "memory-pressure-settings", memory.get(), nullptr)));
}

void apply_settings(WebKitWebView* view, const RenderingMode& mode) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  if (mode.acceleration_off) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  webkit_settings_set_enable_javascript(settings, TRUE);
  // The page copies to the clipboard outside a user gesture too.
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
}

// Until the page's first frame the window shows its own background, and the
// webview its own once it draws. Both are the page's background for the
// theme the page picks when none is stored (the desktop's dark preference),
// so the window opens in the loading screen's colours instead of GTK's grey.
GdkRGBA page_background() {
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  GCharPtr theme(theme_name);
  const std::string name = theme ? theme.get() : "";
  const bool dark = prefer_dark || name.ends_with("-dark") || name.ends_with(":dark");
  const double level = dark ? 10.0 / 255.0 : 1.0;  // the themes' --background
  return GdkRGBA{level, level, level, 1.0};
}

void set_page_background(GtkWidget* window, WebKitWebView* view) {
  const GdkRGBA colour = page_background();
  webkit_web_view_set_background_color(view, &colour);
  GCharPtr rgb(gdk_rgba_to_string(&colour));
  const std::string css = std::string("window { background-color: ") + rgb.get() + "; }";
  GObjectPtr<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Only the page's own origin may load in the window; links to the outside go
// to the desktop's handler.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitURIRequest* request =
      webkit_navigation_action_get_request(webkit_navigation_policy_decision_get_navigation_action(nav));
  const std::string uri = webkit_uri_request_get_uri(request);
  const std::string origin = std::string(config::kPageOrigin) + "/";
  if (uri.rfind(origin, 0) == 0 && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  webkit_policy_decision_ignore(decision);
  if (uri.rfind("https://", 0) == 0 || uri.rfind("mailto:", 0) == 0) {
    if (auto failure = open_link_on_desktop(uri)) g_warning("Cannot open link: %s", failure->c_str());
  }
  return TRUE;
}

void set_icon(GtkWindow* window, const AppContext& context) {
  if (context.window_icon_rgba.size() !=
      static_cast<std::size_t>(context.window_icon_size * context.window_icon_size * 4)) {
    return;
  }
  GBytesPtr bytes(g_bytes_new_static(context.window_icon_rgba.data(), context.window_icon_rgba.size()));
  GObjectPtr<GdkPixbuf> icon(gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                       context.window_icon_size, context.window_icon_size,
                                                       context.window_icon_size * 4));
  gtk_window_set_icon(window, icon.get());
}

}  // namespace

HostWindowPtr open_main_window(GtkApplication* owner, const AppContext& context, DbState& db, Application app,
                               HostHooks hooks) {
  HostWindowPtr host(new HostWindow());
  host->context = &context;
  host->db = &db;
  host->app = std::move(app);
  host->hooks = std::move(hooks);
  host->key = make_bridge_key();

  std::error_code ignored;
  std::filesystem::create_directories(host->app.data_dir, ignored);
  // Read by the web process when it starts: set before the first load.
  const RenderingMode mode = choose_rendering_mode(read_graphics_path());
  if (mode.dmabuf_renderer_off) g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_debug("Rendering: %s", mode.reason.c_str());
  GObjectPtr<WebKitWebContext> web_context = make_web_context(host->app, mode);
  register_page_scheme(web_context.get(), context);

  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  install_bridge(*host, content.get());

  host->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context.get(),
                                            "user-content-manager", content.get(), nullptr));
  host->web_context = web_context.get();  // the view holds its own reference
  apply_settings(host->view, mode);
  g_signal_connect(host->view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  // The load starts the web process, the longest step of start-up: before the
  // window is made, so that the process starts while the window is set up.
  const std::string page = std::string(config::kPageOrigin) + "/" + std::string(config::kMainWindowPage);
  webkit_web_view_load_uri(host->view, page.c_str());

  host->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(host->window), std::string(config::kMainWindowTitle).c_str());
  gtk_window_set_default_size(GTK_WINDOW(host->window), config::kMainWindowWidth, config::kMainWindowHeight);
  gtk_widget_set_name(host->window, std::string(config::kMainWindowLabel).c_str());
  // Before it is shown: GTK gives a window its application's id (which the
  // desktop matches to the launcher entry) when it is realised.
  gtk_application_add_window(owner, GTK_WINDOW(host->window));
  set_icon(GTK_WINDOW(host->window), context);
  set_page_background(host->window, host->view);
  gtk_container_add(GTK_CONTAINER(host->window), GTK_WIDGET(host->view));
  guard_window_close(*host);

  gtk_widget_show_all(host->window);
  gtk_widget_grab_focus(GTK_WIDGET(host->view));
  return host;
}

}  // namespace qm::host
