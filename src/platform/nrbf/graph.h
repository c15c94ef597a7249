#pragma once
// The object graph of one serialised record in the standard .NET binary format (MS-NRBF), and the
// class shapes it is checked against.
//
// A shape is the whole class record as the formatter writes it: class name, member names in order and
// each member's type information. Both directions work only from shapes known at compile time: the
// writer lays out a graph built from our records, and the reader accepts a class only when its record
// matches one of the shapes it was given, byte for byte, so no name in a stream ever picks a type.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bg::nrbf {

// How a member is typed in the class record (the binary type and its additional information).
enum class MemberKind : uint8_t {
  Bool,            // primitive Boolean, one byte
  Int32,           // primitive Int32, four bytes little-endian
  String,          // a string object, written inline the first time it is met
  StringArray,     // a string[] object, written after the object that refers to it
  SystemClassRef,  // an object of a runtime class (List`1 and the like), written after its referrer
  ClassArrayRef,   // an array of a value type of the game's library, written after its referrer
};

struct ClassShape;

struct Member {
  std::string_view name;
  MemberKind kind;
  const ClassShape* target = nullptr;  // SystemClassRef: the class referred to; ClassArrayRef: the element class
  std::string_view typeName = {};      // SystemClassRef / ClassArrayRef: the type name in the type information
};

struct ClassShape {
  std::string_view name;
  std::span<const Member> members;
  bool system = false;     // a runtime class, whose record names no library
  bool valueType = false;  // a struct: only ever written inline, as an element of an array
};

// Stream ids are not kept: the writer assigns them the way the formatter does, and the reader turns
// the stream's ids into these indexes.
struct Null {
  bool operator==(const Null&) const = default;
};
struct StringRef {
  uint32_t index = 0;  // into Graph::strings
  bool operator==(const StringRef&) const = default;
};
struct ObjectRef {
  uint32_t index = 0;  // into Graph::objects
  bool operator==(const ObjectRef&) const = default;
};
using Value = std::variant<Null, bool, int32_t, StringRef, ObjectRef>;

struct ClassObject {
  const ClassShape* shape = nullptr;
  std::vector<Value> values;  // one per member of the shape, in its order
};

// Entries not listed are null. Kept sparse because one null-run record of five bytes may stand for
// two billion empty slots of a list's spare capacity.
struct StringArray {
  int32_t length = 0;
  std::vector<std::pair<int32_t, StringRef>> entries;  // (slot, string), slots ascending
};

struct StructArray {
  const ClassShape* element = nullptr;
  std::vector<ClassObject> elements;  // every slot: a struct array has no null slots
};

using Object = std::variant<ClassObject, StringArray, StructArray>;

struct Graph {
  std::vector<Object> objects;
  // One entry per string object. Two references to one entry are one object in the stream (written
  // once, referred to afterwards); equal texts in two entries are two objects.
  std::vector<std::string> strings;
  uint32_t root = 0;  // a ClassObject in `objects`
};

// The assembly of the game's own classes.
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The outcome of reading: a value, or a plain-text reason why the bytes were refused.
template <class T>
struct Result {
  std::optional<T> value;
  std::string error;

  static Result Ok(T v) { return Result{std::move(v), {}}; }
  static Result Fail(std::string why) { return Result{std::nullopt, std::move(why)}; }

  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const { return *value; }
  T& operator*() { return *value; }
  const T* operator->() const { return &*value; }
  T* operator->() { return &*value; }
};

}  // namespace bg::nrbf
