/*
 * Turns a request path into a response: the path is trimmed and decoded, tried against the asset
 * table under up to four keys, and the bytes found are given a content type. The type comes from
 * the key that matched, not from the path asked for, so a fallback to a document is labelled as
 * one. A fallback keeps status 200 and leaves a line in debug_log.
 */
#include "assets/asset_serving.h"

namespace qm::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only bytes is lowered, so prefix must be given in lower case.
bool starts_with_ci(std::string_view bytes, std::string_view prefix) {
  if (bytes.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = bytes[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The kinds recognised by their signature; plain text is not one of them.
std::string_view sniff(std::string_view bytes) {
  struct Signature {
    std::string_view magic;
    std::string_view type;
  };
  // These win over the extension: a .woff2 file starting with wOF2 gets application/font-woff, not
  // the font/woff2 of the extension table. The icon entry passes its length because its magic
  // starts with a NUL, which would otherwise end the string.
  static constexpr Signature kBinary[] = {
      {"wOF2", "application/font-woff"},
      {"wOFF", "application/font-woff"},
      {"\x89PNG\r\n\x1a\n", "image/png"},
      {"\xff\xd8\xff", "image/jpeg"},
      {"GIF87a", "image/gif"},
      {"GIF89a", "image/gif"},
      {"%PDF-", "application/pdf"},
      {std::string_view("\x00\x00\x01\x00", 4), "image/x-icon"},
  };
  for (const auto& s : kBinary) {
    if (bytes.substr(0, s.magic.size()) == s.magic) return s.type;
  }
  // Bytes 4 to 7 hold the RIFF chunk size, which varies, so they are left out of the match.
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return "image/webp";
  std::string_view rest = bytes;
  while (!rest.empty() &&
         (rest.front() == ' ' || rest.front() == '\n' || rest.front() == '\r' || rest.front() == '\t')) {
    rest.remove_prefix(1);
  }
  if (starts_with_ci(rest, "<!doctype html") || starts_with_ci(rest, "<html")) return "text/html";
  return {};
}

std::string by_extension(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searched in the last segment only, so "a.b/file" has no extension and gets
  // application/octet-stream, while an unlisted extension gets text/html.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return "application/octet-stream";
  const std::string_view ext = name.substr(dot + 1);
  struct Known {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Known kKnown[] = {
      {"html", "text/html"},        {"css", "text/css"},     {"js", "text/javascript"},    {"mjs", "text/javascript"},
      {"json", "application/json"}, {"txt", "text/plain"},   {"png", "image/png"},         {"woff2", "font/woff2"},
      {"woff", "font/woff"},        {"ico", "image/x-icon"}, {"wasm", "application/wasm"},
  };
  for (const auto& k : kKnown) {
    if (k.ext == ext) return std::string(k.type);
  }
  return "text/html";
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the percent sign: "%41" becomes 4 * 16 + 1 = 65, "A", while "%4"
    // and "%zz" stay as written. Decoding is done once, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]);
      const int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string content_type_for(std::string_view path, std::string_view bytes) {
  // Tested first because svg is in neither table and would otherwise end as text/html.
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (const auto sniffed = sniff(bytes); !sniffed.empty()) return std::string(sniffed);
  return by_extension(path);
}

ServedAsset serve_asset(AssetTable table, std::string_view request_path) {
  std::string_view raw = request_path;
  // Cut before decoding, so that an encoded "%3F" stays part of the file name. "/about/?x=1"
  // becomes "about", then tries /about, about.html, about/index.html and index.html.
  if (const auto cut = raw.find_first_of("?#"); cut != std::string_view::npos) raw = raw.substr(0, cut);
  if (raw.ends_with('/')) raw.remove_suffix(1);
  std::string path = percent_decode(raw);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  ServedAsset served;
  std::string key = "/" + path;
  auto bytes = lookup_asset(table, key);
  if (!bytes) {
    served.debug_log.push_back("Asset `" + path + "` not found; fallback to " + path + ".html");
    key = path + ".html";
    bytes = lookup_asset(table, key);
  }
  if (!bytes) {
    served.debug_log.push_back("Asset `" + path + "` not found; fallback to " + path + "/index.html");
    key = path + "/index.html";
    bytes = lookup_asset(table, key);
  }
  if (!bytes) {
    served.debug_log.push_back("Asset `" + path + "` not found; fallback to index.html");
    key = "index.html";
    bytes = lookup_asset(table, key);
  }
  if (!bytes) {
    served.status = 500;
    served.body = "asset not found: " + path;
    served.content_type = "text/plain";
    return served;
  }
  served.content_type = content_type_for(key, *bytes);
  served.body = std::move(*bytes);
  return served;
}

}  // namespace qm::assets
