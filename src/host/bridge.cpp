/*
 * Carries calls from the page to the application and their replies back. Installing the bridge
 * gives the page its key and registers the "ipc" handler; each message is then classified by that
 * key. Calls named "plugin:" go to the host operations if granted, and other names run as
 * application commands on the open database.
 */
#include <string>

#include "config/app_config.h"
#include "core/envelope.h"
#include "host/bridge_key.h"
#include "host/glib_ptr.h"
#include "host/host_internal.h"

namespace qm::host {

namespace {

constexpr std::size_t kMaxUnanswered = 256;

bool granted(std::string_view name) {
  for (auto op : config::kGrantedHostOperations) {
    if (op == name) return true;
  }
  return false;
}

// What the bridge makes of one posted message.
enum class CallKind { Foreign, Malformed, Call };

// A call is ours when it carries this launch's key. The page writes the key
// first, so a text that does not parse (a lone surrogate from JSON.stringify)
// is still known as ours by its opening and is answered with an error.
CallKind classify(const HostWindow& host, const std::string& text, Json& call) {
  call = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (call.is_discarded()) {
    const std::string opening = R"({"key":")";
    // The opening has 8 characters, so with a key of n characters the closing quote sits at index
    // 8 + n. The strict size comparison comes first because it guarantees that this index exists.
    const bool ours = text.size() > opening.size() + host.key.size() && text.rfind(opening, 0) == 0 &&
                      keys_match(host.key, std::string_view(text).substr(opening.size(), host.key.size())) &&
                      text[opening.size() + host.key.size()] == '"';
    return ours ? CallKind::Malformed : CallKind::Foreign;
  }
  // The order matters: get_ref throws on a value that is not a string, so the key's presence and
  // type are settled before it is compared.
  if (!call.is_object() || !call.contains("key") || !call["key"].is_string() ||
      !keys_match(host.key, call["key"].get_ref<const std::string&>())) {
    return CallKind::Foreign;
  }
  if (!call.contains("cmd") || !call["cmd"].is_string()) return CallKind::Malformed;
  return CallKind::Call;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& host = *static_cast<HostWindow*>(data);
  // The message's context is kept with the reply because the answer has to be built as a value in
  // it.
  auto pending = std::make_unique<PendingReply>(reply, jsc_value_get_context(value));
  Json call;
  CallKind kind = CallKind::Foreign;
  if (jsc_value_is_string(value)) {
    GCharPtr text(jsc_value_to_string(value));
    kind = classify(host, text.get(), call);
  }
  if (kind == CallKind::Foreign) {
    // Not our page's call: it gets no answer at all.
    if (host.unanswered.size() >= kMaxUnanswered) host.unanswered.erase(host.unanswered.begin());
    host.unanswered.push_back(std::move(pending));
    return TRUE;
  }
  if (kind == CallKind::Malformed) {
    pending->send(R"({"err":"Malformed call"})");
    return TRUE;
  }
  std::string name = call["cmd"].get<std::string>();
  // A call without "args" runs with an empty object.
  Json args = call.contains("args") ? std::move(call["args"]) : Json::object();
  if (name.rfind("plugin:", 0) == 0) {
    if (granted(name)) {
      // The reply's ownership moves with the call, so nothing here may use it afterwards.
      run_host_operation(host, name, args, std::move(pending));
    } else {
      pending->send(reply_envelope(not_allowed(name)));
    }
    return TRUE;
  }
  // The command finishes before this handler returns, so its reply is sent at once.
  pending->send(run_call_envelope(std::move(name), std::move(args), host.app, *host.db));
  return TRUE;
}

}  // namespace

void PendingReply::send(const std::string& envelope) const {
  GObjectPtr<JSCValue> value(jsc_value_new_string(js_, envelope.c_str()));
  webkit_script_message_reply_return_value(reply_, value.get());
}

void install_bridge(HostWindow& host, WebKitUserContentManager* manager) {
  const std::string script = bridge_key_script(host.key);
  // The key reaches only pages of this origin, only in the top frame, and before the page's own
  // scripts run, so that their first call can carry it.
  const std::string allow = std::string(config::kPageOrigin) + "/*";
  const gchar* allow_list[] = {allow.c_str(), nullptr};
  WebKitUserScript* user_script =
      webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, user_script);
  // The manager holds its own reference, so this one is released.
  webkit_user_script_unref(user_script);

  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "ipc", nullptr);
  // The handler receives the window as a raw pointer, so the window must outlive the connected
  // signal.
  g_signal_connect(manager, "script-message-with-reply-received::ipc", G_CALLBACK(on_message), &host);
}

}  // namespace qm::host
