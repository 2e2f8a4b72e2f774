/*
 * Finds a page file by binary search on its key and unpacks it whole into a new string. A missing
 * key and a stream that fails to decode both give nullopt, so a caller cannot tell them apart.
 */
#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "assets/asset_table.h"

namespace qm::assets {

namespace {

std::optional<std::string> decompress(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  std::string out;
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  std::uint8_t buffer[65536];
  for (;;) {
    std::size_t available_out = sizeof buffer;
    std::uint8_t* next_out = buffer;
    const auto result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // Appended before the result is checked, because the last bytes can arrive together with
    // SUCCESS. The decoder advances next_in and available_in itself, so each turn only renews the
    // output buffer.
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
    return std::nullopt;  // corrupt, or the stream ends early
  }
}

}  // namespace

std::optional<std::string> lookup_asset(AssetTable table, std::string_view key) {
  // Keys are rooted; a relative name means the same file from the root.
  std::string rooted;
  if (!key.starts_with('/')) {
    rooted = "/" + std::string(key);
    // The view now points into rooted, which is declared outside this block so that it outlives
    // the search.
    key = rooted;
  }
  const auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const AssetEntry& e, std::string_view k) { return e.key < k; });
  if (it == table.end() || it->key != key) return std::nullopt;
  return decompress(it->data, it->size);
}

}  // namespace qm::assets
