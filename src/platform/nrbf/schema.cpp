/*
 * Defines the class shapes that records.cpp fills and checks against and that the writer turns
 * into class records. Each shape pairs a class name with a member table, and members that refer to
 * other classes point to the shape they expect, so kUserProgress leads to kLevelDataList and that
 * to kLevelData. Member names and order for the save and the id lists come from the field tables
 * in records.h, which keeps them in line with the code that copies values by position.
 */
#include "platform/nrbf/schema.h"

#include <array>

#include "platform/nrbf/records.h"

namespace bg::nrbf {
namespace {

// Used both as the list's own class name and as the type name of the levels member, so the two
// cannot drift apart.
constexpr std::string_view kLevelDataListName =
    "System.Collections.Generic.List`1[[GameBackend.LevelData, Assembly-CSharp, Version=0.0.0.0, Culture=neutral, "
    "PublicKeyToken=null]]";
// Written by the runtime the C# clients run on; its own classes come from its core library.
constexpr std::string_view kStringListName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

template <size_t N>
constexpr std::array<Member, N> Int32Members(const GameBackend::IntField (&fields)[N]) {
  std::array<Member, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = Member{fields[i].name, MemberKind::Int32};
  return out;
}

// The four settings, then the seven id lists, each of the given kind.
constexpr std::array<Member, 11> AdMobMembers(MemberKind lists, const ClassShape* target, std::string_view typeName) {
  // Four settings plus seven lists make 11. An eighth list would write past the end, which fails
  // to compile because the tables are constexpr.
  std::array<Member, 11> out{{
      {"Enabled", MemberKind::Bool},
      {"TestMode", MemberKind::Bool},
      {"rating", MemberKind::String},
      {"childContent", MemberKind::Bool},
  }};
  for (size_t i = 0; i < std::size(AdMobWrapper::kIdLists); ++i) {
    out[4 + i] = Member{AdMobWrapper::kIdLists[i].name, lists, target, typeName};
  }
  return out;
}

constexpr auto kUserSaveMembers = Int32Members(GameBackend::kUserSaveFields);
constexpr Member kLevelDataMembers[] = {
    {"number", MemberKind::Int32},
    {"score", MemberKind::Int32},
    {"stars", MemberKind::Int32},
};
constexpr Member kLevelDataListMembers[] = {
    {"_items", MemberKind::ClassArrayRef, &kLevelData, "GameBackend.LevelData[]"},
    {"_size", MemberKind::Int32},
    {"_version", MemberKind::Int32},
};
constexpr Member kUserProgressMembers[] = {
    {"levels", MemberKind::SystemClassRef, &kLevelDataList, kLevelDataListName},
    {"lastOpenLevel", MemberKind::Int32},
};
constexpr auto kAdMobDataMembers = AdMobMembers(MemberKind::StringArray, nullptr, {});
constexpr Member kStringListMembers[] = {
    {"_items", MemberKind::StringArray},
    {"_size", MemberKind::Int32},
    {"_version", MemberKind::Int32},
};
constexpr auto kAdMobDataWithListsMembers = AdMobMembers(MemberKind::SystemClassRef, &kStringList, kStringListName);

}  // namespace

const ClassShape kUserSave{"GameBackend.UserSave", kUserSaveMembers};
const ClassShape kLevelData{"GameBackend.LevelData", kLevelDataMembers, false, true};
// The true marks a system class, which is written without a library id of its own.
const ClassShape kLevelDataList{kLevelDataListName, kLevelDataListMembers, true};
const ClassShape kUserProgress{"GameBackend.UserProgress", kUserProgressMembers};
const ClassShape kAdMobData{"AdMobWrapper.AdMobData", kAdMobDataMembers};
const ClassShape kStringList{kStringListName, kStringListMembers, true};
// Has the same class name as kAdMobData; only the types of the id lists tell the two apart.
const ClassShape kAdMobDataWithLists{"AdMobWrapper.AdMobData", kAdMobDataWithListsMembers};

}  // namespace bg::nrbf
