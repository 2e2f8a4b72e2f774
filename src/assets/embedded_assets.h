#pragma once

#include <cstddef>

#include "assets/asset_table.h"

namespace qm::assets {

struct AssetTotals {
  std::size_t files;
  std::size_t stored_bytes;
  std::size_t unpacked_bytes;
};

// The page's build output, generated into the program at build time.
AssetTable embedded_assets();
AssetTotals embedded_asset_totals();

}  // namespace qm::assets
