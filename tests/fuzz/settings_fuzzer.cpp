// The strict reader of settings.json over any text: a text it accepts must
// come back unchanged through the file's own form and reply as valid JSON; a
// text it refuses must say where.
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/settings/settings_records.h"
#include "core/json_read.h"
#include "core/utf8.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The file is checked for UTF-8 before it is parsed.
  if (!qm::valid_utf8(text)) return 0;
  const auto parsed = qm::parse_settings_text(text);
  if (!parsed.ok()) {
    const std::string fault = parsed.error().text();
    QM_FUZZ_CHECK(fault.find(" at line ") != std::string::npos, "a refusal names its place", fault);
    return 0;
  }
  const std::string pretty = qm::settings_pretty_text(parsed.value());
  const auto again = qm::parse_settings_text(pretty);
  QM_FUZZ_CHECK(again.ok(), "the written form reads back", pretty);
  QM_FUZZ_CHECK(qm::settings_pretty_text(again.value()) == pretty, "the written form is stable", pretty);
  qm::JsonWriter w;
  qm::write_json(w, parsed.value());
  const std::string reply = w.take();
  QM_FUZZ_CHECK(!qm::Json::parse(reply, nullptr, false).is_discarded(), "the reply is valid JSON", reply);
  return 0;
}
