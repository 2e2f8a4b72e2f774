/*
 * Answers requests for the page's scheme from the asset table. register_page_scheme ties
 * serve_request to the web context, with the AppContext as its callback data. A request's path
 * then selects the asset, whose body becomes a stream and whose status and type go into the
 * response that finishes the request.
 */
#include <libsoup/soup.h>

#include <string>

#include "assets/asset_serving.h"
#include "config/app_config.h"
#include "host/glib_ptr.h"
#include "host/host_internal.h"

namespace qm::host {

namespace {

void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* context = static_cast<const AppContext*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  assets::ServedAsset served = assets::serve_asset(context->assets, path != nullptr ? path : "");
  for (const auto& line : served.debug_log) g_debug("%s", line.c_str());

  const auto size = static_cast<gint64>(served.body.size());
  // g_bytes_new copies the body, because served ends with this function while WebKit may still be
  // reading the stream.
  GBytesPtr bytes(g_bytes_new(served.body.data(), served.body.size()));
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(served.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served.content_type.c_str());
  // fetch() reads the type from the headers, not from the response's own field.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", served.content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", std::string(config::kPageOrigin).c_str());
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const AppContext& app_context) {
  const std::string scheme(config::kPageScheme);
  // WebKit keeps this bare pointer for later requests, so app_context must outlive the web
  // context's use of the scheme.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_request, const_cast<AppContext*>(&app_context),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace qm::host
