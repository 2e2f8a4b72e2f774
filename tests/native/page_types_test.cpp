// The page's TypeScript record types say what the backend writes and reads:
// each is compared, field by field and kind by kind, with the native
// description of the same record.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "command_fixture.h"
#include "commands/project_settings/project_settings_record.h"
#include "commands/settings/settings_records.h"
#include "core/input_records.h"
#include "core/records.h"

namespace qm {
namespace {

template <Described R>
std::string page_name() {
  return std::string(Shape<R>::name);
}

template <class T>
std::string page_kind() {
  if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    return "number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "boolean";
  } else if constexpr (IsOptional<T>::value) {
    return page_kind<typename T::value_type>() + " | null";
  } else if constexpr (IsReference<T>::value) {
    return page_kind<std::remove_const_t<typename T::type>>();
  } else if constexpr (IsList<T>::value) {
    return page_kind<typename T::value_type>() + "[]";
  } else {
    return page_name<T>();
  }
}

// "key: kind" per field as the page should declare it; a record the page
// sends marks its optional fields as ones it may leave out.
template <Described R>
std::vector<std::string> expected_fields(bool sent_by_page) {
  std::vector<std::string> out;
  for_each_field<R>([&](const auto& f) {
    using Kind = typename std::remove_cvref_t<decltype(f)>::Kind;
    const bool may_omit = sent_by_page && IsOptional<Kind>::value;
    out.push_back(std::string(f.key) + (may_omit ? "?: " : ": ") + page_kind<Kind>());
  });
  return out;
}

struct PageTypes {
  std::map<std::string, std::vector<std::string>> interfaces;
  std::map<std::string, std::string> aliases;  // a union of string literals reads as string
};

PageTypes read_page_types(const std::string& text) {
  PageTypes out;
  const std::regex interface_re(R"(export interface (\w+) \{([^}]*)\})");
  const std::regex field_re(R"((\w+\??): ([^;]+);)");
  for (std::sregex_iterator it(text.begin(), text.end(), interface_re), end; it != end; ++it) {
    auto& fields = out.interfaces[(*it)[1]];
    const std::string body = (*it)[2];
    for (std::sregex_iterator f(body.begin(), body.end(), field_re); f != end; ++f) {
      fields.push_back(std::string((*f)[1]) + ": " + std::string((*f)[2]));
    }
  }
  const std::regex alias_re(R"(export type (\w+) = '[^;]*;)");
  for (std::sregex_iterator it(text.begin(), text.end(), alias_re), end; it != end; ++it)
    out.aliases[(*it)[1]] = "string";
  return out;
}

std::vector<std::string> with_aliases_resolved(std::vector<std::string> fields, const PageTypes& types) {
  for (auto& f : fields) {
    for (const auto& [alias, kind] : types.aliases) f = std::regex_replace(f, std::regex("\\b" + alias + "\\b"), kind);
  }
  return fields;
}

TEST(PageTypes, MatchNativeDescriptions) {
  const PageTypes types = read_page_types(testing::read_file(QM_PAGE_TYPES));
  const auto check = [&]<Described R>(std::type_identity<R>, bool sent_by_page) {
    const auto it = types.interfaces.find(page_name<R>());
    ASSERT_NE(it, types.interfaces.end()) << page_name<R>() << " is not declared in types.ts";
    EXPECT_EQ(with_aliases_resolved(it->second, types), expected_fields<R>(sent_by_page)) << page_name<R>();
  };
  check(std::type_identity<Scene>{}, false);
  check(std::type_identity<StoryDay>{}, false);
  check(std::type_identity<Character>{}, false);
  check(std::type_identity<Costume>{}, false);
  check(std::type_identity<CostumeAssignment>{}, false);
  check(std::type_identity<Location>{}, false);
  check(std::type_identity<LocationDetail>{}, false);
  check(std::type_identity<ResolvedLocation>{}, false);
  check(std::type_identity<OverviewScene>{}, false);
  check(std::type_identity<OverviewStoryDay>{}, false);
  check(std::type_identity<ProjectOverview>{}, false);
  check(std::type_identity<HistoryScene>{}, false);
  check(std::type_identity<HistoryStoryDay>{}, false);
  check(std::type_identity<CharacterHistory>{}, false);
  check(std::type_identity<ProjectInfo>{}, false);
  check(std::type_identity<RecentProject>{}, false);
  check(std::type_identity<AppSettings>{}, false);
  check(std::type_identity<ProjectSettings>{}, false);
  check(std::type_identity<SceneInput>{}, true);
  check(std::type_identity<StoryDayInput>{}, true);
  check(std::type_identity<CharacterInput>{}, true);
  check(std::type_identity<CostumeInput>{}, true);
}

}  // namespace
}  // namespace qm
