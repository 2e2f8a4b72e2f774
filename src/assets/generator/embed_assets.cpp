// Build step: compresses every file of the page's build output with Brotli
// and writes them as a sorted table into a C++ source.
// Usage: embed_assets <dist-folder> <output.cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 64, '\0');
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &out_size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(out_size);
  return out;
}

std::string escaped_key(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_assets <dist-folder> <output.cpp>\n";
    return 2;
  }
  const fs::path dist = argv[1];
  std::vector<std::pair<std::string, fs::path>> files;
  if (fs::is_directory(dist)) {
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
      if (!entry.is_regular_file()) continue;
      files.emplace_back("/" + fs::relative(entry.path(), dist).generic_string(), entry.path());
    }
  }
  std::sort(files.begin(), files.end());

  std::ostringstream src;
  src << "// Generated from the page's build output; do not edit.\n"
         "#include \"assets/embedded_assets.h\"\n\nnamespace qm::assets {\nnamespace {\n";
  std::size_t stored_total = 0;
  std::size_t unpacked_total = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string raw = read_file(files[i].second);
    const std::string packed = compress(raw);
    if (packed.empty() && !raw.empty()) {
      std::cerr << "embed_assets: cannot compress " << files[i].first << "\n";
      return 1;
    }
    stored_total += packed.size();
    unpacked_total += raw.size();
    src << "const std::uint8_t kData" << i << "[] = {";
    for (std::size_t b = 0; b < packed.size(); ++b) {
      if (b % 24 == 0) src << "\n";
      src << static_cast<unsigned>(static_cast<unsigned char>(packed[b])) << ",";
    }
    if (packed.empty()) src << "0";
    src << "\n};\n";
  }
  src << "const AssetEntry kTable[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    src << "    {\"" << escaped_key(files[i].first) << "\", kData" << i << ", sizeof kData" << i << "},\n";
  }
  if (files.empty()) src << "    {\"\", nullptr, 0},\n";
  src << "};\n}  // namespace\n\n"
      << "AssetTable embedded_assets() { return AssetTable(kTable, " << files.size() << "); }\n"
      << "AssetTotals embedded_asset_totals() { return {" << files.size() << ", " << stored_total << ", "
      << unpacked_total << "}; }\n\n}  // namespace qm::assets\n";

  const std::string text = src.str();
  // Rewrite only on change so an unchanged page rebuilds nothing.
  if (fs::exists(argv[2]) && read_file(argv[2]) == text) return 0;
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  return out ? 0 : 1;
}
