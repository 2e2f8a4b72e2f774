#pragma once

#include <cstdint>
#include <span>

#include "assets/asset_table.h"

namespace qm::host {

// What the host builds the application from: the page's files and the
// window's icon; the rest of the configuration is fixed (config/app_config.h).
struct AppContext {
  assets::AssetTable assets;
  std::span<const std::uint8_t> window_icon_rgba;  // 32 x 32, 8-bit RGBA
  int window_icon_size = 32;
};

AppContext build_app_context(assets::AssetTable assets);

}  // namespace qm::host
