// The frame every command travels through: name matching, argument reading
// with its exact failure texts, and how results and errors are settled.
#include <gtest/gtest.h>

#include <array>

#include "core/dispatch.h"
#include "db/db_state.h"

namespace qm {
namespace {

CommandReply get_scene_like(const CommandRequest& req) {
  ArgReader args(req);
  auto id = args.required<std::int64_t>("id");
  QM_ARGS_OR_REJECT(args);
  return CommandReply::resolve(std::to_string(id));
}

CommandReply two_args(const CommandRequest& req) {
  ArgReader args(req);
  auto scene = args.required<std::int64_t>("sceneId");
  auto shown = args.required<bool>("showInCostumeSheet");
  QM_ARGS_OR_REJECT(args);
  return CommandReply::resolve(std::to_string(scene) + (shown ? "t" : "f"));
}

CommandReply optionals(const CommandRequest& req) {
  ArgReader args(req);
  auto text = args.optional<std::string>("notes");
  auto zoom = args.optional<double>("zoom");
  auto after = args.optional<std::int64_t>("afterId");
  QM_ARGS_OR_REJECT(args);
  JsonWriter w;
  w.begin_array();
  w.value(text);
  w.value(zoom);
  w.value(after);
  w.end_array();
  return CommandReply::resolve(w.take());
}

CommandReply id_list(const CommandRequest& req) {
  ArgReader args(req);
  auto ids = args.required<std::vector<std::int64_t>>("ids");
  QM_ARGS_OR_REJECT(args);
  std::string out;
  for (auto id : ids) out += std::to_string(id) + ";";
  return CommandReply::resolve(out);
}

CommandReply needs_db(const CommandRequest& req) {
  auto guard = lock_db(req.db);
  if (!guard.ok()) return error_to_reply(guard.error());
  return reply_with<Unit>(Unit{});
}

CommandReply returns_nothing(const CommandRequest&) {
  return reply_with<Unit>(Unit{});
}

CommandReply fails_validation(const CommandRequest&) {
  return reply_with<Unit>(CommandError::validation("costume_not_found", "Costume does not exist"));
}

CommandReply throws(const CommandRequest& req) {
  auto guard = req.db.lock();
  throw std::runtime_error("boom");
}

const std::array<CommandEntry, 8> kIndex{{
    {"get_scene", get_scene_like},
    {"set_costume_assignment_visibility", two_args},
    {"optionals", optionals},
    {"reorder_scenes", id_list},
    {"list_scenes", needs_db},
    {"close_project", returns_nothing},
    {"upsert_costume", fails_validation},
    {"explodes", throws},
}};

struct Frame : ::testing::Test {
  Application app{"/nonexistent"};
  DbState db;

  std::optional<CommandReply> call(const std::string& name, const std::string& args_json) {
    return dispatch_in(kIndex, CommandRequest{name, Json::parse(args_json), app, db});
  }
  // The rejection text, unwrapped from its JSON string.
  std::string rejection(const std::string& name, const std::string& args_json) {
    auto reply = call(name, args_json);
    EXPECT_TRUE(reply.has_value());
    if (!reply) return {};
    EXPECT_FALSE(reply->ok) << reply->json;
    return Json::parse(reply->json).get<std::string>();
  }
};

TEST_F(Frame, IntegerArgumentFailures) {
  const std::string prefix = "invalid args `id` for command `get_scene`: ";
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
  EXPECT_EQ(call("get_scene", R"({"id": 9223372036854775807})")->json, "9223372036854775807");
  EXPECT_EQ(call("get_scene", R"({"id": -9223372036854775808})")->json, "-9223372036854775808");
  EXPECT_EQ(call("get_scene", R"({"id": 5, "extra": [1, {"x": 2}]})")->json, "5");
}

TEST_F(Frame, FirstFailingArgumentInIndexOrderIsReported) {
  EXPECT_EQ(rejection("set_costume_assignment_visibility", R"({"showInCostumeSheet": 1})"),
            "invalid args `sceneId` for command `set_costume_assignment_visibility`: "
            "command set_costume_assignment_visibility missing required key sceneId");
  EXPECT_EQ(rejection("set_costume_assignment_visibility", R"({"sceneId": 1, "showInCostumeSheet": 1})"),
            "invalid args `showInCostumeSheet` for command `set_costume_assignment_visibility`: "
            "invalid type: integer `1`, expected a boolean");
}

TEST_F(Frame, OptionalArguments) {
  EXPECT_EQ(call("optionals", "{}")->json, "[null,null,null]");
  EXPECT_EQ(call("optionals", R"({"notes": null, "zoom": null, "afterId": null})")->json, "[null,null,null]");
  EXPECT_EQ(call("optionals", R"({"notes": "x", "zoom": 1, "afterId": 4})")->json, R"(["x",1.0,4])");
  EXPECT_EQ(rejection("optionals", R"({"notes": 5})"),
            "invalid args `notes` for command `optionals`: invalid type: integer `5`, expected a string");
  EXPECT_EQ(rejection("optionals", R"({"zoom": "1"})"),
            "invalid args `zoom` for command `optionals`: invalid type: string \"1\", expected f64");
}

TEST_F(Frame, IntegerLists) {
  EXPECT_EQ(call("reorder_scenes", R"({"ids": [3, 1, 2]})")->json, "3;1;2;");
  EXPECT_EQ(call("reorder_scenes", R"({"ids": []})")->json, "");
  EXPECT_EQ(rejection("reorder_scenes", R"({"ids": 3})"),
            "invalid args `ids` for command `reorder_scenes`: invalid type: integer `3`, expected a sequence");
  EXPECT_EQ(rejection("reorder_scenes", R"({"ids": [1, 2.5]})"),
            "invalid args `ids` for command `reorder_scenes`: invalid type: floating point `2.5`, expected i64");
}

TEST_F(Frame, BytesPayloadIsRefused) {
  auto reply = dispatch_in(kIndex, CommandRequest{"get_scene", std::vector<std::uint8_t>{1, 2}, app, db});
  ASSERT_TRUE(reply);
  EXPECT_EQ(Json::parse(reply->json).get<std::string>(),
            "invalid args `id` for command `get_scene`: command get_scene expected a value for key id but the IPC "
            "call used a bytes payload");
}

TEST_F(Frame, NamesMatchExactly) {
  for (const char* name : {"GET_SCENE", "get_scene ", "", "get_scen", "Get_scene"}) {
    EXPECT_FALSE(call(name, R"({"id": 1})").has_value()) << name;
  }
  EXPECT_EQ(command_not_found("get_scene "), "\"Command get_scene  not found\"");
}

TEST_F(Frame, ArgumentsAreReadBeforeTheLock) {
  EXPECT_EQ(rejection("list_scenes", "{}"), "No project open");
  EXPECT_EQ(rejection("get_scene", "{}"),
            "invalid args `id` for command `get_scene`: command get_scene missing required key id");
}

TEST_F(Frame, ResultsAndErrorsAreSettled) {
  auto nothing = call("close_project", "{}");
  EXPECT_TRUE(nothing->ok);
  EXPECT_EQ(nothing->json, "null");
  auto validation = call("upsert_costume", "{}");
  EXPECT_FALSE(validation->ok);
  EXPECT_EQ(validation->json, R"({"code":"costume_not_found","message":"Costume does not exist"})");
}

TEST_F(Frame, FaultInsideTheLockPoisonsIt) {
  auto reply = call("explodes", "{}");
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(rejection("list_scenes", "{}"), "Lock poisoned");
  auto guard = db.lock();
  ASSERT_FALSE(guard.ok());
  EXPECT_EQ(guard.error().text(), "Lock poisoned");
}

}  // namespace
}  // namespace qm
