#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_table.h"

namespace qm::assets {

// The answer to one request of the webview for the page's own origin.
struct ServedAsset {
  int status = 200;
  std::string body;
  std::string content_type;
  std::vector<std::string> debug_log;  // the fallbacks taken, for the host's debug log
};

// Query and fragment dropped, one trailing "/" dropped, percent-decoded,
// then the key and its three fallbacks; 500 when even the document is missing.
ServedAsset serve_asset(AssetTable table, std::string_view request_path);

// By leading bytes first, then by extension; ".svg" always "image/svg+xml".
std::string content_type_for(std::string_view path, std::string_view bytes);

std::string percent_decode(std::string_view text);

}  // namespace qm::assets
