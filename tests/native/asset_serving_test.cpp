// Serving the page's files from the compressed table: path rules, fallbacks
// and content types.
#include "assets/asset_serving.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <vector>

namespace qm::assets {
namespace {

// The size variable goes in as the capacity of the buffer and comes back as the number of bytes
// written, so the final resize drops the unused tail. Without it the entry would carry stray zero
// bytes after the compressed stream.
std::vector<std::uint8_t> brotli(std::string_view data) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Each entry points into the byte buffers held by files, so the files must be complete before the
// entries are built, and the object must outlive every table taken from it.
struct TestTable {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::vector<AssetEntry> entries;

  explicit TestTable(std::vector<std::pair<std::string, std::string>> content, bool corrupt_css = false) {
    for (auto& [key, text] : content) {
      auto packed = brotli(text);
      // Half a stream cannot be decompressed to its end. Only keys ending in .css are cut, so
      // /index.html in the same table stays readable.
      if (corrupt_css && key.ends_with(".css")) packed.resize(packed.size() / 2);
      files.emplace_back(key, std::move(packed));
    }
    // Pairs compare by key first, so the table comes out in byte order of the keys whatever order
    // the test listed them in.
    std::sort(files.begin(), files.end());
    for (const auto& [key, bytes] : files) entries.push_back({key, bytes.data(), bytes.size()});
  }
  AssetTable table() const { return entries; }
};

const std::string kIndex = "<!doctype html><html><body><div id=\"root\"></div></body></html>";
// The explicit length of 8 keeps the zero bytes of the header. Built from the bare literal, the
// string would stop at the first zero and hold only wOF2.
const std::string kWoff2 = std::string("wOF2\0\1\0\0", 8) + std::string(200, 'x');

// Several entries set content against extension: the same plain words sit under .txt, .xyz and no
// extension, and one .svg opens like an HTML page. The expected types then show which of the two
// decides.
TestTable page_table() {
  return TestTable({
      {"/index.html", kIndex},
      {"/assets/index-abc.js", "export const x = 1;"},
      {"/assets/index-abc.css", ":root{--a:1}"},
      {"/assets/geist-latin.woff2", kWoff2},
      {"/favicon.svg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
      {"/favicon-html.svg", "<!doctype html><svg/>"},
      {"/notes/readme.txt", "plain words"},
      {"/LICENSE", "plain words"},
      {"/data.xyz", "plain words"},
      {"/docs/index.html", "<html>docs</html>"},
      {"/about.html", "<html>about</html>"},
      {"/with space.js", "let a;"},
  });
}

TEST(AssetServing, PathsAndFallbacks) {
  const TestTable t = page_table();
  struct Case {
    const char* path;
    std::string body;
    const char* type;
  };
  // The query and fragment are cut before the lookup, and a trailing slash is ignored. /about
  // finds about.html and /docs finds docs/index.html, while /characters matches neither and gets
  // the root page, still with status 200.
  const Case cases[] = {
      {"/", kIndex, "text/html"},
      {"", kIndex, "text/html"},
      {"/index.html", kIndex, "text/html"},
      {"/assets/index-abc.css?v=3#top", ":root{--a:1}", "text/css"},
      {"/assets/index-abc.js", "export const x = 1;", "text/javascript"},
      {"/assets/index-abc.js/", "export const x = 1;", "text/javascript"},
      {"/assets/geist-latin.woff2", kWoff2, "application/font-woff"},
      {"/favicon.svg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"/favicon-html.svg", "<!doctype html><svg/>", "image/svg+xml"},
      {"/with%20space.js", "let a;", "text/javascript"},
      {"/about", "<html>about</html>", "text/html"},
      {"/docs", "<html>docs</html>", "text/html"},
      {"/characters", kIndex, "text/html"},
      {"/notes/readme.txt", "plain words", "text/plain"},
      {"/LICENSE", "plain words", "application/octet-stream"},
      {"/data.xyz", "plain words", "text/html"},
  };
  for (const auto& c : cases) {
    const ServedAsset served = serve_asset(t.table(), c.path);
    EXPECT_EQ(served.status, 200) << c.path;
    EXPECT_EQ(served.body, c.body) << c.path;
    EXPECT_EQ(served.content_type, c.type) << c.path;
  }
}

TEST(AssetServing, FallbacksAreLogged) {
  const TestTable t = page_table();
  const ServedAsset served = serve_asset(t.table(), "/characters");
  // One line is logged per miss, naming the next key tried, with the leading slash removed. Three
  // misses lead from characters to index.html; a direct hit logs nothing.
  EXPECT_EQ(served.debug_log, (std::vector<std::string>{
                                  "Asset `characters` not found; fallback to characters.html",
                                  "Asset `characters` not found; fallback to characters/index.html",
                                  "Asset `characters` not found; fallback to index.html",
                              }));
  EXPECT_TRUE(serve_asset(t.table(), "/index.html").debug_log.empty());
}

TEST(AssetServing, BrokenEntriesAndMissingDocument) {
  const TestTable broken({{"/index.html", kIndex}, {"/a.css", ":root{}"}}, /*corrupt_css=*/true);
  const ServedAsset css = serve_asset(broken.table(), "/a.css");
  EXPECT_EQ(css.status, 200);
  EXPECT_EQ(css.body, kIndex);  // an entry that does not decompress counts as missing

  // With no index.html in the table the last fallback fails too, which is the case that gives
  // status 500, with a body that still says something.
  const TestTable empty(std::vector<std::pair<std::string, std::string>>{{"/app.js", "1"}});
  const ServedAsset none = serve_asset(empty.table(), "/");
  EXPECT_EQ(none.status, 500);
  EXPECT_FALSE(none.body.empty());
}

TEST(AssetServing, PercentDecoding) {
  EXPECT_EQ(percent_decode("a%20b%2Fc"), "a b/c");
  // A percent sign is kept as it stands unless two hex digits follow: here nothing follows, and in
  // the next case zz is not hex and %4 is one digit short.
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
  EXPECT_EQ(percent_decode("%C3%A9"), "\xC3\xA9");
}

}  // namespace
}  // namespace qm::assets
