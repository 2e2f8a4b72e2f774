/*
 * Looks up arguments in a call's JSON and words the rejection.
 */
#include "core/command_args.h"

namespace qm {

const Json* ArgReader::find(std::string_view key) {
  const auto* json = std::get_if<Json>(&request_.args);
  if (json == nullptr) {
    fail(key, "command " + request_.name + " expected a value for key " + std::string(key) +
                  " but the IPC call used a bytes payload");
    return nullptr;
  }
  // Arguments that are no object count as absent without setting an error, so required() reports
  // the missing key while optional() gives no value.
  if (!json->is_object()) return nullptr;
  const auto it = json->find(key);
  return it == json->end() ? nullptr : &*it;
}

void ArgReader::fail(std::string_view key, const std::string& text) {
  error_ = "invalid args `" + std::string(key) + "` for command `" + request_.name + "`: " + text;
}

}  // namespace qm
