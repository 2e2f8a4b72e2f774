// Reading the records the page sends under `input`: object and array forms,
// and the exact failure texts.
#include "core/input_records.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Feeds JSON text to read_value for four input records and compares the outcome with literal
// values. The result is empty when the record was filled and holds the failure text otherwise.
// This helper turns it into a plain string, with "<ok>" for success, so a text that is accepted
// against expectation shows up as a readable difference. Tests that need the filled record call
// read_value themselves and look at its fields.
template <class R>
std::string failure(const std::string& json) {
  R out;
  auto err = read_value(Json::parse(json), out);
  return err ? *err : "<ok>";
}

TEST(InputRecords, ObjectFormFailures) {
  const std::pair<std::string, std::string> story_day[] = {
      {"{}", "missing field `day_number`"},
      {R"({"day_number": "3"})", "invalid type: string \"3\", expected i64"},
      {R"({"day_number": 2.5})", "invalid type: floating point `2.5`, expected i64"},
      {R"({"day_number": 3.0})", "invalid type: floating point `3.0`, expected i64"},
      {R"({"day_number": null})", "invalid type: null, expected i64"},
      // keys are visited in byte order: day_number before title
      {R"({"title": 1, "day_number": false})", "invalid type: boolean `false`, expected i64"},
      // a wrong value is reported before a missing required field
      {R"({"title": 1})", "invalid type: integer `1`, expected a string"},
      {"null", "invalid type: null, expected struct StoryDayInput"},
      {"7", "invalid type: integer `7`, expected struct StoryDayInput"},
  };
  for (const auto& [json, text] : story_day) EXPECT_EQ(failure<StoryDayInput>(json), text) << json;

  EXPECT_EQ(failure<SceneInput>("{}"), "missing field `scene_number`");
  // Keys match by exact case: "Scene_number" is skipped as unknown, which leaves the required
  // field missing.
  EXPECT_EQ(failure<SceneInput>(R"({"Scene_number": "1"})"), "missing field `scene_number`");
  EXPECT_EQ(failure<SceneInput>(R"({"scene_number": null})"), "invalid type: null, expected a string");
  EXPECT_EQ(failure<SceneInput>(R"("12")"), "invalid type: string \"12\", expected struct SceneInput");
  EXPECT_EQ(failure<CharacterInput>("{}"), "missing field `character_name`");
  EXPECT_EQ(failure<CharacterInput>(R"({"character_name": "A"})"), "missing field `character_type`");
  EXPECT_EQ(failure<CostumeInput>("{}"), "missing field `character_id`");
  // 18446744073709551615 still fits an unsigned 64-bit integer, so it stays an integer that is out
  // of range for i64. The 21 digits of the next case fit no 64-bit integer; the parser keeps them
  // as a double, and the text speaks of a floating point.
  EXPECT_EQ(failure<CharacterInput>(R"({"character_name":"A","character_type":"x","quantity":18446744073709551615})"),
            "invalid value: integer `18446744073709551615`, expected i64");
  EXPECT_EQ(failure<CharacterInput>(R"({"character_name":"A","character_type":"x","quantity":123456789012345678901})"),
            "invalid type: floating point `1.2345678901234568e+20`, expected i64");
}

TEST(InputRecords, ArrayFormLengths) {
  EXPECT_EQ(failure<CostumeInput>("[]"), "invalid length 0, expected struct CostumeInput with 5 elements");
  EXPECT_EQ(failure<StoryDayInput>("[null, 3, null, null, null, null]"),
            "invalid length 6, expected fewer elements in array");
  // The array is also too short, but the wrong kind at index 1 is met first and decides the text.
  EXPECT_EQ(failure<StoryDayInput>("[null, 3.5]"), "invalid type: floating point `3.5`, expected i64");
  // Both elements are acceptable, so the length is what fails; the text gives the number of
  // elements found.
  EXPECT_EQ(failure<SceneInput>(R"([null, "1"])"), "invalid length 2, expected struct SceneInput with 16 elements");
  EXPECT_EQ(failure<CharacterInput>("[1]"), "invalid length 1, expected struct CharacterInput with 8 elements");

  StoryDayInput day;
  ASSERT_FALSE(read_value(Json::parse("[null, 3, null, null, null]"), day));
  EXPECT_FALSE(day.id);
  EXPECT_EQ(day.day_number, 3);
  EXPECT_FALSE(day.title);
}

TEST(InputRecords, WholeSceneIsReadBackSkippingUnknownKeys) {
  SceneInput s;
  ASSERT_FALSE(read_value(Json::parse(R"({"id":4,"scene_number":"","story_day_id":null,"position":2,
      "title":"T","created_at":"2026-01-01","extra":{"nested":[1]},"episode":"E1"})"),
                          s));
  EXPECT_EQ(s.id, 4);
  EXPECT_EQ(s.scene_number, "");
  EXPECT_FALSE(s.story_day_id);
  EXPECT_EQ(s.position, 2);
  EXPECT_EQ(s.title, "T");
  EXPECT_EQ(s.episode, "E1");

  CharacterInput c;
  // Reading neither trims nor checks ranges: blanks around the name and a negative quantity come
  // through as sent.
  ASSERT_FALSE(read_value(Json::parse(R"({"character_name":" A ","character_type":"extra","quantity":-4})"), c));
  EXPECT_EQ(c.character_name, " A ");
  EXPECT_EQ(c.quantity, -4);
}

}  // namespace
}  // namespace qm
