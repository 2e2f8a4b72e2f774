// The frame every command travels through: name matching, argument reading
// with its exact failure texts, and how results and errors are settled.
#include <gtest/gtest.h>

#include "commands/command_frame.h"
#include "db/db_state.h"

namespace qm {
namespace {

// A test command's answer, written as given.
struct Echo {
  std::string json;
};
// Writes the text unquoted and unchecked, so a reply can be compared byte for byte even where it
// is not valid JSON, such as "3;1;2;".
void write_json(JsonWriter& w, const Echo& e) {
  w.raw(e.json);
}

// Returns the number as decimal text, so a value that lost digits while being read would show in
// the reply.
Result<Echo> echo_id(const CommandRequest&, std::int64_t id) {
  return Echo{std::to_string(id)};
}

Result<Echo> echo_pair(const CommandRequest&, std::int64_t scene, bool shown) {
  return Echo{std::to_string(scene) + (shown ? "t" : "f")};
}

// Writes the three values as a JSON array in which an absent one appears as null, so one
// comparison covers them all.
Result<Echo> echo_optionals(const CommandRequest&, const std::optional<std::string>& text,
                            const std::optional<double>& zoom, const std::optional<std::int64_t>& after) {
  JsonWriter w;
  w.begin_array();
  w.value(text);
  w.value(zoom);
  w.value(after);
  w.end_array();
  return Echo{w.take()};
}

// Puts a semicolon after every id, so the reply shows both their order and their count; an empty
// list gives empty text.
Result<Echo> echo_ids(const CommandRequest&, const std::vector<std::int64_t>& ids) {
  std::string out;
  for (auto id : ids) out += std::to_string(id) + ";";
  return Echo{out};
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// arguments of an entry are listed in the order of the handler's parameters, which is also the
// order in which failures are reported.
const std::vector<CommandEntry>& test_index() {
  static const std::vector<CommandEntry> index{
      request_command("get_scene", echo_id, arg<std::int64_t>("id")),
      request_command("set_costume_assignment_visibility", echo_pair, arg<std::int64_t>("sceneId"),
                      arg<bool>("showInCostumeSheet")),
      request_command("optionals", echo_optionals, optional_arg<std::string>("notes"), optional_arg<double>("zoom"),
                      optional_arg<std::int64_t>("afterId")),
      request_command("reorder_scenes", echo_ids, arg<std::vector<std::int64_t>>("ids")),
      project_command("list_scenes", [](db::Connection&) { return ok_status(); }),
      request_command("close_project", [](const CommandRequest&) { return ok_status(); }),
      request_command("upsert_costume",
                      [](const CommandRequest&) -> Status {
                        return CommandError::validation("costume_not_found", "Costume does not exist");
                      }),
      request_command("explodes",
                      [](const CommandRequest& req) -> Status {
                        // The guard needs a name: it must still be held when the exception is
                        // thrown, because unwinding through a held lock is what poisons it. A
                        // temporary would have released the lock before the throw.
                        auto guard = req.db.lock();
                        throw std::runtime_error("boom");
                      }),
  };
  return index;
}

// GoogleTest builds a new fixture for each test, so the lock poisoned by one test does not reach
// the others. No project is opened here.
struct Frame : ::testing::Test {
  Application app{"/nonexistent"};
  DbState db;

  // Searches the test index instead of the application's. An empty optional means that no name
  // matched, which differs from a command that ran and was rejected.
  std::optional<CommandReply> call(const std::string& name, const std::string& args_json) {
    return dispatch_in(test_index(), CommandRequest{name, Json::parse(args_json), app, db});
  }
  // The rejection text, unwrapped from its JSON string.
  std::string rejection(const std::string& name, const std::string& args_json) {
    auto reply = call(name, args_json);
    EXPECT_TRUE(reply.has_value());
    // EXPECT_TRUE records the failure but does not stop, so this return keeps the empty optional
    // from being dereferenced.
    if (!reply) return {};
    EXPECT_FALSE(reply->ok) << reply->json;
    // Works only for rejections that are JSON strings; a validation object would throw here, so
    // that case goes through call().
    return Json::parse(reply->json).get<std::string>();
  }
};

TEST_F(Frame, IntegerArgumentFailures) {
  const std::string prefix = "invalid args `id` for command `get_scene`: ";
  // A number written with a fraction or exponent is refused even when whole, as 3.0 and 1e2 show.
  // 9223372036854775808 is one above the signed maximum but fits 64 unsigned bits, so it is still
  // reported as an integer. Values beyond both ranges are parsed as floating point and reported
  // that way. Keys are case-sensitive, and an array has none, so "ID" and [1] both count as a
  // missing key.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id": 1.5})", "invalid type: floating point `1.5`, expected i64"},
      {R"({"id": 3.0})", "invalid type: floating point `3.0`, expected i64"},
      {R"({"id": 1e2})", "invalid type: floating point `100.0`, expected i64"},
      {R"({"id": null})", "invalid type: null, expected i64"},
      {R"({})", "command get_scene missing required key id"},
      {R"({"ID": 1})", "command get_scene missing required key id"},
      {R"([1])", "command get_scene missing required key id"},
      {R"({"id": 9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"id": 18446744073709551615})", "invalid value: integer `18446744073709551615`, expected i64"},
      {R"({"id": 123456789012345678901})", "invalid type: floating point `1.2345678901234568e+20`, expected i64"},
      {R"({"id": -9223372036854775809})", "invalid type: floating point `-9.223372036854776e+18`, expected i64"},
      {R"({"id": "7"})", "invalid type: string \"7\", expected i64"},
      {R"({"id": "a\"b\\c"})", "invalid type: string \"a\\\"b\\\\c\", expected i64"},
      {R"({"id": true})", "invalid type: boolean `true`, expected i64"},
      {R"({"id": [1]})", "invalid type: sequence, expected i64"},
      {R"({"id": {}})", "invalid type: map, expected i64"},
  };
  for (const auto& [args, text] : cases) {
    EXPECT_EQ(rejection("get_scene", args), prefix + text) << args;
  }
}

TEST_F(Frame, IntegerExtremesAreRead) {
  // Neighbouring integers this large share one double, so a detour through floating point would
  // change the last digits.
  EXPECT_EQ(call("get_scene", R"({"id": 9223372036854775807})")->json, "9223372036854775807");
  EXPECT_EQ(call("get_scene", R"({"id": -9223372036854775808})")->json, "-9223372036854775808");
  // Keys the command does not declare are ignored, whatever they hold.
  EXPECT_EQ(call("get_scene", R"({"id": 5, "extra": [1, {"x": 2}]})")->json, "5");
}

TEST_F(Frame, FirstFailingArgumentInIndexOrderIsReported) {
  // Both arguments are wrong here, but only sceneId is reported since it is declared first. With
  // sceneId present, the second call reaches the flag and shows that 1 is not accepted as true.
  EXPECT_EQ(rejection("set_costume_assignment_visibility", R"({"showInCostumeSheet": 1})"),
            "invalid args `sceneId` for command `set_costume_assignment_visibility`: "
            "command set_costume_assignment_visibility missing required key sceneId");
  EXPECT_EQ(rejection("set_costume_assignment_visibility", R"({"sceneId": 1, "showInCostumeSheet": 1})"),
            "invalid args `showInCostumeSheet` for command `set_costume_assignment_visibility`: "
            "invalid type: integer `1`, expected a boolean");
}

TEST_F(Frame, OptionalArguments) {
  EXPECT_EQ(call("optionals", "{}")->json, "[null,null,null]");
  // An explicit null counts as absent for an optional argument, while a required one rejects it.
  EXPECT_EQ(call("optionals", R"({"notes": null, "zoom": null, "afterId": null})")->json, "[null,null,null]");
  // A whole number is accepted for a floating point argument and written back as 1.0; the reverse,
  // 3.0 for an integer, is refused.
  EXPECT_EQ(call("optionals", R"({"notes": "x", "zoom": 1, "afterId": 4})")->json, R"(["x",1.0,4])");
  // Optional covers absence only: a value of the wrong type is an error and is not dropped.
  EXPECT_EQ(rejection("optionals", R"({"notes": 5})"),
            "invalid args `notes` for command `optionals`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(rejection("optionals", R"({"zoom": "1"})"),
            "invalid args `zoom` for command `optionals`: invalid type: string \"1\", expected f64");
}

TEST_F(Frame, IntegerLists) {
  EXPECT_EQ(call("reorder_scenes", R"({"ids": [3, 1, 2]})")->json, "3;1;2;");
  // An empty list is valid input and reaches the handler.
  EXPECT_EQ(call("reorder_scenes", R"({"ids": []})")->json, "");
  EXPECT_EQ(rejection("reorder_scenes", R"({"ids": 3})"),
            "invalid args `ids` for command `reorder_scenes`: invalid type: integer `3`, expected a sequence");
  // One bad element refuses the whole list. The text names the key and the value but not the
  // element's position.
  EXPECT_EQ(rejection("reorder_scenes", R"({"ids": [1, 2.5]})"),
            "invalid args `ids` for command `reorder_scenes`: invalid type: floating point `2.5`, expected i64");
}

TEST_F(Frame, BytesPayloadIsRefused) {
  // Raw bytes have no keys to look up, so reading the first required argument fails with a text of
  // its own.
  auto reply = dispatch_in(test_index(), CommandRequest{"get_scene", std::vector<std::uint8_t>{1, 2}, app, db});
  ASSERT_TRUE(reply);
  EXPECT_EQ(Json::parse(reply->json).get<std::string>(),
            "invalid args `id` for command `get_scene`: command get_scene expected a value for key id but the IPC "
            "call used a bytes payload");
}

TEST_F(Frame, NamesMatchExactly) {
  // Letter case, a trailing space, an empty name and a missing last letter each prevent a match,
  // and the valid id does not help.
  for (const char* name : {"GET_SCENE", "get_scene ", "", "get_scen", "Get_scene"}) {
    EXPECT_FALSE(call(name, R"({"id": 1})").has_value()) << name;
  }
  // The name is quoted as received: the first of the two spaces is its own trailing one. The outer
  // quotes belong to the result, which is a JSON string.
  EXPECT_EQ(command_not_found("get_scene "), "\"Command get_scene  not found\"");
}

TEST_F(Frame, ArgumentsAreReadBeforeTheLock) {
  // This handler takes a connection and would succeed if it ran, so the refusal comes from the
  // frame, which finds no open project.
  EXPECT_EQ(rejection("list_scenes", "{}"), "No project open");
  EXPECT_EQ(rejection("get_scene", "{}"),
            "invalid args `id` for command `get_scene`: command get_scene missing required key id");
}

TEST_F(Frame, ResultsAndErrorsAreSettled) {
  // A handler that returns only a status resolves to the JSON text null.
  auto nothing = call("close_project", "{}");
  EXPECT_TRUE(nothing->ok);
  EXPECT_EQ(nothing->json, "null");
  auto validation = call("upsert_costume", "{}");
  EXPECT_FALSE(validation->ok);
  EXPECT_EQ(validation->json, R"({"code":"costume_not_found","message":"Costume does not exist"})");
}

TEST_F(Frame, FaultInsideTheLockPoisonsIt) {
  // The exception thrown by the handler comes back as a rejection and does not escape from the
  // dispatch.
  auto reply = call("explodes", "{}");
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  // With a healthy lock this would answer "No project open", so the poisoned state is noticed
  // before the project is looked for.
  EXPECT_EQ(rejection("list_scenes", "{}"), "Lock poisoned");
  auto guard = db.lock();
  // Has to stop the test if the lock succeeds, because the next line reads an error that would not
  // be there.
  ASSERT_FALSE(guard.ok());
  EXPECT_EQ(guard.error().text(), "Lock poisoned");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(CommandIndex, RefusesANameDeclaredTwice) {
  const auto none = [](const CommandRequest&) { return ok_status(); };
  const CommandEntry scenes[] = {request_command("list_scenes", none), request_command("get_scene", none)};
  const CommandEntry again[] = {request_command("get_scene", none)};
  // The spans only refer to the arrays above, which must outlive them. Each family is free of
  // duplicates in itself; get_scene is repeated only across the two.
  const std::span<const CommandEntry> families[] = {scenes, again};
  const auto joined = join_command_index(families);
  ASSERT_FALSE(joined.ok());
  EXPECT_EQ(joined.error().text(), "Command get_scene declared twice");

  // Control case: without the second family the same entries join, and both are kept. This ties
  // the refusal above to the repeated name.
  const std::span<const CommandEntry> distinct[] = {scenes};
  ASSERT_TRUE(join_command_index(distinct).ok());
  EXPECT_EQ(join_command_index(distinct).value().size(), 2u);
}

}  // namespace
}  // namespace qm
