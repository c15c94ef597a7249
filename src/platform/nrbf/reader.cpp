/*
 * Turns a serialised byte stream into a Graph, accepting only classes that match the given shapes.
 * One forward pass reads the records, storing objects and strings by index and noting each
 * reference as a fixup, because its target may come later. Once the end record is met, the fixups
 * are resolved from stream ids to indexes, and a walk from the root then refuses anything left
 * over. The first failure stops the work and its reason becomes the result.
 */
#include "platform/nrbf/reader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/nrbf/wire.h"

namespace bg::nrbf {
namespace {

using namespace wire;

// Decodes each sequence and checks the code point, not just the bit patterns. E2 82 AC starts with
// cp = 2, then becomes 0x82 and 0x20AC, which is at least 0x800 and so passes for three bytes.
// Empty text is valid.
bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    int extra;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The lead byte and all its continuation bytes must be present: with two bytes left, a
    // three-byte sequence is refused before s[i + k] could run past the end.
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, values past the Unicode range and surrogates. C0 80 decodes to 0,
    // below the 0x80 that two bytes must reach.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A name from the stream in an error message: short, and nothing that could upset a terminal or log.
std::string Shown(std::string_view s) {
  std::string out = "'";
  for (size_t i = 0; i < s.size() && i < 80; ++i) out += (s[i] >= 0x20 && s[i] < 0x7F) ? s[i] : '?';
  if (s.size() > 80) out += "...";
  return out + "'";
}

class GraphReader {
 public:
  GraphReader(std::span<const uint8_t> bytes, std::span<const ClassShape* const> shapes, std::string_view library)
      : in_(bytes), shapes_(shapes), library_(library) {}

  Result<Graph> Run() {
    // The order matters: Resolve() needs the complete id tables, and Reachable() follows indexes
    // that are mere placeholders until Resolve() has filled them in.
    if (!Header() || !Records() || !Resolve() || !Reachable()) return Result<Graph>::Fail(error_);
    return Result<Graph>::Ok(std::move(g_));
  }

 private:
  // A reference whose target is known only once the whole stream is read.
  struct Fixup {
    uint32_t object;  // the referring object
    // For a string array this is not the array slot: nulls are not stored, so a string in slot 4
    // may be entry 0.
    uint32_t slot;    // its value index (class) or entry index (string array)
    int32_t id;
    const Member* member;  // null for a string array entry
  };

  bool Fail(const std::string& why) {
    // Keeps the first reason, which is the closest to the cause, should a caller fail again on the
    // way out.
    if (error_.empty()) error_ = why;
    return false;
  }
  bool FailAt(const std::string& why) { return Fail("at byte " + std::to_string(pos_) + ": " + why); }
  bool Truncated() { return FailAt("the stream ends early"); }

  // Cannot wrap below zero, because pos_ moves forward only after a check that enough bytes are
  // left.
  size_t Left() const { return in_.size() - pos_; }
  // Outputs are set on failure too, so that no caller ever sees an unset value.
  bool U8(uint8_t& v) {
    v = 0;
    if (!Left()) return Truncated();
    v = in_[pos_++];
    return true;
  }
  bool I32(int32_t& v) {
    v = 0;
    if (Left() < 4) return Truncated();
    uint32_t u = 0;
    // Assembled byte by byte, so the host's byte order does not matter: 01 02 00 00 gives 1 + 2 *
    // 256 = 513. The work is done unsigned, and FF FF FF FF becomes -1 in the cast.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Count(int32_t& v, const char* what) {
    if (!I32(v)) return false;
    if (v < 0) return FailAt(std::string("negative ") + what);
    return true;
  }
  // Seven bits per byte, low bits first, at most five bytes for a 31-bit length.
  bool Text(std::string_view& s) {
    s = {};
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      uint8_t b;
      if (!U8(b)) return false;
      // Four bytes supply 28 bits, leaving three for the fifth. The test also refuses a fifth byte
      // with its continuation bit set, so the loop cannot go on to a sixth.
      if (i == 4 && b > 0x07) return FailAt("length prefix larger than 31 bits");
      // AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
      n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) {
        // A final zero byte adds nothing, so 80 00 is refused as a longer spelling of 00. A single
        // 00 is the proper form of empty text.
        if (i > 0 && b == 0) return FailAt("length prefix not in its shortest form");
        break;
      }
    }
    if (n > Left())
      return FailAt("length " + std::to_string(n) + " is more than the " + std::to_string(Left()) + " bytes left");
    s = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  // Objects, strings and array elements share one id space. Negative ids are accepted; only 0 and
  // repeats are refused.
  bool NewId(int32_t id) {
    if (id == 0) return FailAt("object id 0");
    if (!ids_.insert(id).second) return FailAt("object id " + std::to_string(id) + " is used twice");
    return true;
  }

  bool Header() {
    uint8_t type;
    int32_t headerId, major, minor;
    if (!U8(type)) return false;
    if (type != kSerializationHeader) return FailAt("the stream does not start with a serialisation header");
    if (!I32(rootId_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0)
      return FailAt("format version " + std::to_string(major) + "." + std::to_string(minor));
    // The root's id is only noted here; whether it names a class object is checked in Resolve().
    if (rootId_ == 0) return FailAt("root id 0");
    return true;
  }

  // There is no record count, so reading goes on until the end record, which must be the last
  // byte. Strings have no case here, as they are accepted only inside a class or a string array.
  bool Records() {
    for (;;) {
      uint8_t type;
      if (!U8(type)) return false;
      bool ok;
      switch (type) {
        case kBinaryLibrary: ok = LibraryRecord(); break;
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes:
        case kClassWithId: ok = TopLevelClass(type); break;
        case kArraySingleString: ok = StringArrayRecord(); break;
        case kBinaryArray: ok = StructArrayRecord(); break;
        case kMessageEnd:
          if (Left()) return FailAt(std::to_string(Left()) + " bytes after the end record");
          return true;
        // Steps back over the type byte so that the reported position is that of the offending
        // record.
        default: --pos_; return FailAt("record type " + std::to_string(type) + " is not expected here");
      }
      if (!ok) return false;
    }
  }

  bool LibraryRecord() {
    int32_t id;
    std::string_view name;
    if (!I32(id) || !Text(name)) return false;
    if (libraryId_) return FailAt("a second library record");
    // Zero stands for no library declared yet in libraryId_, so it cannot be accepted as an id.
    if (id <= 0) return FailAt("library id " + std::to_string(id));
    if (name != library_) return FailAt("library " + Shown(name) + " is not the game's");
    libraryId_ = id;
    return true;
  }

  bool LibraryKnown(int32_t id) {
    // A class record can therefore name the library only after the library record has been read.
    if (!libraryId_ || id != libraryId_) return FailAt("library id " + std::to_string(id) + " was not declared");
    return true;
  }

  // The class record after its object id: name, members, types, library. Returns the one shape it
  // matches.
  bool ClassInfo(bool system, const ClassShape*& out) {
    std::string_view name;
    if (!Text(name)) return false;
    // Starts with the shapes of that name and drops those that disagree as each part is read.
    // Shapes may share a name and differ in members; if several survive to the end, the first in
    // shapes_ is taken.
    std::vector<const ClassShape*> candidates;
    for (const ClassShape* s : shapes_) {
      if (s->name == name && s->system == system) candidates.push_back(s);
    }
    if (candidates.empty()) return FailAt("class " + Shown(name) + " is not expected");
    int32_t count;
    if (!Count(count, "member count")) return false;
    // Besides narrowing the choice, this makes members[i] valid for every i below count and bounds
    // the types vector allocated further down by the size of a known shape.
    std::erase_if(candidates, [&](const ClassShape* s) { return s->members.size() != static_cast<size_t>(count); });
    if (candidates.empty()) return FailAt("class " + Shown(name) + " with " + std::to_string(count) + " members");
    // Refers to the shape itself, not to the vector's slot, so it stays valid for the messages
    // when candidates are erased.
    const ClassShape& first = *candidates.front();
    for (int32_t i = 0; i < count; ++i) {
      std::string_view member;
      if (!Text(member)) return false;
      std::erase_if(candidates, [&](const ClassShape* s) { return s->members[i].name != member; });
      if (candidates.empty()) {
        return FailAt("member " + Shown(member) + " of " + Shown(name) + " where " + Shown(first.members[i].name) +
                      " belongs");
      }
    }
    // The stream gives all the type bytes first and then the additional information of each member
    // in turn, so two passes are needed.
    std::vector<uint8_t> types(count);
    for (auto& t : types) {
      if (!U8(t)) return false;
    }
    for (int32_t i = 0; i < count; ++i) {
      // Members without a primitive byte or type name keep these defaults, which are compared with
      // the shape like values that were read.
      uint8_t primitive = kNoPrimitive;
      std::string_view typeName;
      int32_t library = 0;
      switch (types[i]) {
        case kPrimitive:
        case kPrimitiveArray:
          if (!U8(primitive)) return false;
          break;
        case kSystemClass:
          if (!Text(typeName)) return false;
          break;
        case kClass:
          if (!Text(typeName) || !I32(library) || !LibraryKnown(library)) return false;
          break;
        // These types carry no additional information, so nothing more is read for them.
        case kString:
        case kObject:
        case kObjectArray:
        case kStringArray: break;
        default: return FailAt("unknown binary type " + std::to_string(types[i]));
      }
      std::erase_if(candidates, [&](const ClassShape* s) {
        const Member& m = s->members[i];
        return BinaryTypeOf(m.kind) != types[i] || PrimitiveOf(m.kind) != primitive || m.typeName != typeName;
      });
      if (candidates.empty()) {
        return FailAt("member " + Shown(first.members[i].name) + " of " + Shown(name) + " has a type it does not have");
      }
    }
    // The library id comes last, and only in records of non-system classes.
    if (!system) {
      int32_t library;
      if (!I32(library) || !LibraryKnown(library)) return false;
    }
    out = candidates.front();
    return true;
  }

  // A class record of any of the three forms, after its record type byte. `element` is the struct
  // class expected inline in an array, or null at the top level.
  bool ClassRecord(uint8_t type, const ClassShape* element, int32_t& id, const ClassShape*& shape) {
    if (!I32(id) || !NewId(id)) return false;
    // The short form gives an id of its own and the id of an earlier full record. In an array, the
    // first element can spell out its class and the others point back to it.
    if (type == kClassWithId) {
      int32_t metadataId;
      if (!I32(metadataId)) return false;
      const auto it = metadata_.find(metadataId);
      if (it == metadata_.end())
        return FailAt("class metadata " + std::to_string(metadataId) + " was not given before");
      shape = it->second;
    } else {
      if (!ClassInfo(type == kSystemClassWithMembersAndTypes, shape)) return false;
      // Only full records are entered, so a short record cannot serve as the metadata of another.
      metadata_[id] = shape;
    }
    // Comparing pointers is enough, as both come from the same list of shapes.
    if (element && shape != element)
      return FailAt("an element of class " + Shown(shape->name) + " in an array of " + Shown(element->name));
    if (!element && shape->valueType) return FailAt("struct " + Shown(shape->name) + " outside an array");
    return true;
  }

  bool InlineString(StringRef& out) {
    int32_t id;
    std::string_view text;
    if (!I32(id) || !NewId(id) || !Text(text)) return false;
    // Checked before the text is stored, so each string in the graph is valid UTF-8.
    if (!ValidUtf8(text)) return FailAt("text that is not UTF-8");
    out.index = static_cast<uint32_t>(g_.strings.size());
    // Makes a copy, so the graph does not depend on the input buffer. Equal texts are not merged:
    // each string record gets its own entry.
    g_.strings.emplace_back(text);
    stringById_[id] = out.index;
    return true;
  }

  // The member values of a class record. `object` is the class's index in the graph, or -1 for a struct
  // element (whose members are all numbers, so nothing in it refers anywhere).
  bool Values(const ClassShape& shape, std::vector<Value>& values, int64_t object) {
    values.reserve(shape.members.size());
    for (const Member& m : shape.members) {
      uint8_t b;
      int32_t n;
      switch (m.kind) {
        case MemberKind::Bool:
          if (!U8(b)) return false;
          // Any other byte is refused, since a bool could not keep it and the stream could not be
          // written back unchanged.
          if (b > 1) return FailAt("member " + Shown(m.name) + " holds " + std::to_string(b) + ", not a boolean");
          values.emplace_back(b == 1);
          continue;
        case MemberKind::Int32:
          if (!I32(n)) return false;
          values.emplace_back(n);
          continue;
        default: break;
      }
      if (object < 0) return FailAt("struct " + Shown(shape.name) + " with a member that is not a number");
      if (!U8(b)) return false;
      // Null is accepted for a member of any reference kind, strings included.
      if (b == kObjectNull) {
        values.emplace_back(Null{});
      } else if (b == kMemberReference) {
        if (!I32(n)) return false;
        // values.size() is the index of the value about to be added, so the fixup must be recorded
        // before the placeholder. Backward references take the same route as forward ones.
        fixups_.push_back({static_cast<uint32_t>(object), static_cast<uint32_t>(values.size()), n, &m});
        values.emplace_back(m.kind == MemberKind::String ? Value(StringRef{}) : Value(ObjectRef{}));
      } else if (b == kBinaryObjectString && m.kind == MemberKind::String) {
        StringRef s;
        if (!InlineString(s)) return false;
        values.emplace_back(s);
      } else {
        return FailAt("record type " + std::to_string(b) + " as the value of member " + Shown(m.name));
      }
    }
    return true;
  }

  uint32_t AddObject(int32_t id, Object o) {
    const auto index = static_cast<uint32_t>(g_.objects.size());
    // May move the whole vector, so references to earlier objects do not survive this call.
    g_.objects.push_back(std::move(o));
    objectById_[id] = index;
    return index;
  }

  bool TopLevelClass(uint8_t type) {
    int32_t id;
    const ClassShape* shape;
    if (!ClassRecord(type, nullptr, id, shape)) return false;
    // Added before its members are read, because their fixups need the object's index.
    const uint32_t index = AddObject(id, ClassObject{shape, {}});
    return Values(*shape, std::get<ClassObject>(g_.objects[index]).values, index);
  }

  bool StringArrayRecord() {
    int32_t id, length;
    if (!I32(id) || !NewId(id) || !Count(length, "array length")) return false;
    const uint32_t index = AddObject(id, StringArray{length, {}});
    // Stays valid through the loop: inline strings go to g_.strings, and no object is added
    // meanwhile.
    auto& entries = std::get<StringArray>(g_.objects[index]).entries;
    // Every element record takes at least one byte, and a null run counts only slots that remain.
    for (int32_t slot = 0; slot < length;) {
      uint8_t b;
      if (!U8(b)) return false;
      int32_t run = 1;
      if (b == kBinaryObjectString) {
        StringRef s;
        if (!InlineString(s)) return false;
        entries.emplace_back(slot, s);
      } else if (b == kMemberReference) {
        int32_t target;
        if (!I32(target)) return false;
        fixups_.push_back({index, static_cast<uint32_t>(entries.size()), target, nullptr});
        entries.emplace_back(slot, StringRef{});
      } else if (b == kObjectNullMultiple256) {
        uint8_t n;
        if (!U8(n)) return false;
        // A byte count of nulls. With length 8 and slot 3, a run of 5 fits exactly and ends the
        // loop.
        run = n;
      } else if (b == kObjectNullMultiple) {
        if (!I32(run)) return false;
      } else if (b != kObjectNull) {
        return FailAt("record type " + std::to_string(b) + " in an array of strings");
      }
      // Written as length - slot so that a huge run cannot overflow an addition. A run below 1 is
      // refused, so each record moves slot forward.
      if (run < 1 || run > length - slot)
        return FailAt("a run of " + std::to_string(run) + " nulls where " + std::to_string(length - slot) +
                      " slots are left");
      slot += run;
    }
    return true;
  }

  bool StructArrayRecord() {
    int32_t id, rank, length;
    uint8_t arrayType, elementType;
    std::string_view name;
    int32_t library;
    if (!I32(id) || !NewId(id) || !U8(arrayType)) return false;
    if (arrayType != kSingleArray) return FailAt("array kind " + std::to_string(arrayType));
    if (!I32(rank)) return false;
    if (rank != 1) return FailAt("array of rank " + std::to_string(rank));
    if (!Count(length, "array length") || !U8(elementType)) return false;
    if (elementType != kClass) return FailAt("array element type " + std::to_string(elementType));
    if (!Text(name) || !I32(library) || !LibraryKnown(library)) return false;
    const ClassShape* element = nullptr;
    for (const ClassShape* s : shapes_) {
      if (s->valueType && s->name == name) element = s;
    }
    if (!element) return FailAt("array of " + Shown(name) + " is not expected");
    // The smallest element: a class record pointing back to earlier metadata, then its numbers.
    int64_t smallest = 9;
    for (const Member& m : element->members) smallest += PrimitiveBytes(m.kind);
    // Checked before reserve(), so a short stream cannot ask for a huge allocation. If two Int32
    // members count 4 bytes each, an element takes at least 9 + 8 = 17, and 1000 elements need
    // 17000 bytes left. The product is 64-bit and does not overflow.
    if (length * smallest > static_cast<int64_t>(Left())) {
      return FailAt("array of " + std::to_string(length) + " elements in " + std::to_string(Left()) + " bytes");
    }
    const uint32_t index = AddObject(id, StructArray{element, {}});
    auto& elements = std::get<StructArray>(g_.objects[index]).elements;
    elements.reserve(length);
    for (int32_t i = 0; i < length; ++i) {
      uint8_t type;
      if (!U8(type)) return false;
      // A system class record is refused here, as is a null: each slot must hold a struct.
      if (type != kClassWithMembersAndTypes && type != kClassWithId) {
        --pos_;
        return FailAt("record type " + std::to_string(type) + " as an element of an array of " + Shown(name));
      }
      int32_t elementId;
      const ClassShape* shape;
      if (!ClassRecord(type, element, elementId, shape)) return false;
      ClassObject e{shape, {}};
      // Passing -1 marks a struct. Its id was entered in ids_ but not in objectById_, so no
      // reference can lead to an element.
      if (!Values(*shape, e.values, -1)) return false;
      elements.push_back(std::move(e));
    }
    return true;
  }

  // Matches by shape pointer, not by name. The number and string kinds fall to the default, since
  // they do not refer to an entry of Graph::objects.
  static bool Fits(const Object& o, const Member& m) {
    switch (m.kind) {
      case MemberKind::StringArray: return std::holds_alternative<StringArray>(o);
      case MemberKind::SystemClassRef: {
        const auto* c = std::get_if<ClassObject>(&o);
        return c && c->shape == m.target;
      }
      case MemberKind::ClassArrayRef: {
        const auto* a = std::get_if<StructArray>(&o);
        return a && a->element == m.target;
      }
      default: return false;
    }
  }

  // Uses Fail() without a position, because by now pos_ is at the end of the stream and says
  // nothing about where the reference stood.
  bool Resolve() {
    for (const Fixup& f : fixups_) {
      Object& from = g_.objects[f.object];
      const std::string what = f.member ? "member " + Shown(f.member->name) : std::string("an array element");
      // Strings and objects have separate tables, so a string member pointing at an object's id is
      // refused, and the other way round.
      if (!f.member || f.member->kind == MemberKind::String) {
        const auto s = stringById_.find(f.id);
        if (s == stringById_.end()) return Fail(what + " refers to " + std::to_string(f.id) + ", which is no string");
        if (f.member) {
          std::get<ClassObject>(from).values[f.slot] = StringRef{s->second};
        } else {
          std::get<StringArray>(from).entries[f.slot].second = StringRef{s->second};
        }
        continue;
      }
      const auto o = objectById_.find(f.id);
      if (o == objectById_.end() || !Fits(g_.objects[o->second], *f.member)) {
        return Fail(what + " refers to " + std::to_string(f.id) + ", which is not an object of its type");
      }
      std::get<ClassObject>(from).values[f.slot] = ObjectRef{o->second};
    }
    const auto root = objectById_.find(rootId_);
    // An array cannot be the root, even though its id is in the same table.
    if (root == objectById_.end() || !std::holds_alternative<ClassObject>(g_.objects[root->second])) {
      return Fail("the root " + std::to_string(rootId_) + " is not a class object of the stream");
    }
    g_.root = root->second;
    return true;
  }

  // Every object must hang off the root: a stream carrying more than its record is not one we wrote.
  bool Reachable() {
    // Walks the graph with an explicit list instead of recursion, so a long chain of objects does
    // not deepen the call stack.
    std::vector<bool> objects(g_.objects.size()), strings(g_.strings.size());
    std::vector<uint32_t> todo{g_.root};
    objects[g_.root] = true;
    auto visit = [&](const Value& v) {
      if (const auto* s = std::get_if<StringRef>(&v)) strings[s->index] = true;
      if (const auto* o = std::get_if<ObjectRef>(&v); o && !objects[o->index]) {
        // Marked when queued, not when visited, so each object is queued at most once and cycles
        // come to an end.
        objects[o->index] = true;
        todo.push_back(o->index);
      }
    };
    while (!todo.empty()) {
      const Object& o = g_.objects[todo.back()];
      todo.pop_back();
      if (const auto* c = std::get_if<ClassObject>(&o)) {
        for (const Value& v : c->values) visit(v);
      } else if (const auto* a = std::get_if<StringArray>(&o)) {
        for (const auto& e : a->entries) strings[e.second.index] = true;
      }
    }
    const auto strayObjects = std::count(objects.begin(), objects.end(), false);
    const auto strayStrings = std::count(strings.begin(), strings.end(), false);
    if (strayObjects || strayStrings) {
      return Fail(std::to_string(strayObjects + strayStrings) + " objects that the record does not refer to");
    }
    return true;
  }

  std::span<const uint8_t> in_;
  // Next byte to read; never beyond in_.size().
  size_t pos_ = 0;
  std::span<const ClassShape* const> shapes_;
  std::string_view library_;
  std::string error_;
  Graph g_;
  int32_t rootId_ = 0;
  int32_t libraryId_ = 0;
  // All object, string and element ids seen so far. The library id is kept apart and is not
  // entered here.
  std::unordered_set<int32_t> ids_;
  std::unordered_map<int32_t, uint32_t> objectById_;
  std::unordered_map<int32_t, uint32_t> stringById_;
  // From the id of a full class record to its shape, for the short records that point back to it.
  std::unordered_map<int32_t, const ClassShape*> metadata_;
  std::vector<Fixup> fixups_;
};

}  // namespace

// The graph keeps pointers to the given shapes, so they must outlive it. The bytes may be released
// once this returns, as texts and error messages are copies.
Result<Graph> Read(std::span<const uint8_t> bytes, std::span<const ClassShape* const> shapes,
                   std::string_view libraryName) {
  return GraphReader(bytes, shapes, libraryName).Run();
}

}  // namespace bg::nrbf
