#pragma once

// Shared by the host's own files only: the WebKit types stay in this folder.

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "core/application.h"
#include "host/app_context.h"
#include "host/glib_ptr.h"
#include "host/host_window.h"

namespace qm::host {

// One pending answer to the page, with the script context its value is made in.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(js_);
  }
  // Settles the page's call with an envelope text.
  void send(const std::string& envelope) const;

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
};

class HostWindow {
 public:
  const AppContext* context = nullptr;
  DbState* db = nullptr;
  Application app;
  HostHooks hooks;
  std::string key;
  GtkWidget* window = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view = nullptr;
  WebKitWebContext* web_context = nullptr;
  // Calls without the launch key stay unanswered: their replies are held
  // here, since a released reply would answer by itself.
  std::vector<std::unique_ptr<PendingReply>> unanswered;
  // The window's close waits for the page's pending saves (window_close.cpp).
  bool close_allowed = false;
  guint close_bound_source = 0;
  GObjectPtr<GCancellable> close_flush;  // held while the page is asked
};

// Registers the page's scheme on the context; requests are served from the asset table.
void register_page_scheme(WebKitWebContext* context, const AppContext& app_context);

// Installs the key script and the "ipc" message handler.
void install_bridge(HostWindow& host, WebKitUserContentManager* manager);

// Makes the window's close first let the page store its pending saves.
void guard_window_close(HostWindow& host);

// Runs a granted host operation; answers, perhaps later, through the reply.
void run_host_operation(HostWindow& host, const std::string& name, const Json& args,
                        std::unique_ptr<PendingReply> reply);

}  // namespace qm::host
