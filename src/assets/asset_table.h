#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qm::assets {

// One file of the page's build output, stored Brotli-compressed.
struct AssetEntry {
  std::string_view key;  // "/index.html", "/assets/..."
  const std::uint8_t* data;
  std::size_t size;
};

// The page's files as carried inside the program, sorted by key.
using AssetTable = std::span<const AssetEntry>;

// The file's bytes, decompressed anew on every call (a key without its leading
// "/" names the same file); nothing when the key is not in the table or its bytes do not decompress.
std::optional<std::string> lookup_asset(AssetTable table, std::string_view key);

}  // namespace qm::assets
