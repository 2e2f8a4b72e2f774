/*
 * Lets the input records join the read_value overloads, each one passing its value to read_record
 * and returning that answer unchanged.
 */
#include "core/input_records.h"

#include "core/record_reader.h"

namespace qm {

ReadError read_value(const Json& v, SceneInput& out) {
  return read_record(v, out);
}
ReadError read_value(const Json& v, StoryDayInput& out) {
  return read_record(v, out);
}
ReadError read_value(const Json& v, CharacterInput& out) {
  return read_record(v, out);
}
ReadError read_value(const Json& v, CostumeInput& out) {
  return read_record(v, out);
}

}  // namespace qm
