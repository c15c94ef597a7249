/*
 * Turns an object graph into stream bytes, numbering things as it meets them. Run writes the
 * header and then works through a queue that starts with the root; writing an object's references
 * gives new targets an id and queues them, so each record follows the one that first mentions it.
 * Ids for objects, strings, the library and array elements all come from one counter, so any
 * change in the order of calls changes the bytes. Values must match the member kinds of their
 * shape, as they are fetched with std::get.
 */
#include "platform/nrbf/writer.h"

#include <deque>
#include <utility>

#include "platform/nrbf/wire.h"

namespace bg::nrbf {
namespace {

using namespace wire;

class GraphWriter {
 public:
  // Ids start at 1, so 0 can stand for "not numbered yet" in both tables.
  GraphWriter(const Graph& g, std::string_view library)
      : g_(g), library_(library), objectIds_(g.objects.size(), 0), stringIds_(g.strings.size(), 0) {}

  std::vector<uint8_t> Run() {
    objectIds_[g_.root] = NewId();
    U8(kSerializationHeader);
    I32(objectIds_[g_.root]);
    I32(-1);  // no header objects
    I32(1);   // format version 1.0
    I32(0);
    pending_.push_back(g_.root);
    while (!pending_.empty()) {
      const uint32_t index = pending_.front();
      pending_.pop_front();
      const Object& o = g_.objects[index];
      if (const auto* c = std::get_if<ClassObject>(&o)) {
        Class(*c, objectIds_[index]);
      } else if (const auto* s = std::get_if<StringArray>(&o)) {
        Strings(*s, objectIds_[index]);
      } else {
        Structs(std::get<StructArray>(o), objectIds_[index]);
      }
    }
    U8(kMessageEnd);
    // Empties the buffer, so a writer serves for one Run.
    return std::move(out_);
  }

 private:
  int32_t NewId() { return next_++; }

  void U8(uint8_t v) { out_.push_back(v); }
  void I32(int32_t v) {
    // Lowest byte first; the unsigned copy gives -1 as four 0xFF bytes.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void Text(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // The length goes out seven bits at a time, lowest first, with the top bit set while more
    // follow: 300 becomes 0xAC 0x02.
    while (n >= 0x80) {
      U8(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    U8(static_cast<uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.end());
  }

  // Writes the library record on first use and returns its id. It must be called before the first
  // byte of a record that cites the library, or it would land in the middle of that record.
  int32_t Library() {
    if (!libraryId_) {
      libraryId_ = NewId();
      U8(kBinaryLibrary);
      I32(libraryId_);
      Text(library_);
    }
    return libraryId_;
  }

  // Describes a class in full once; later objects of the same shape only name the id of the first.
  // For two levels with ids -5 and -6, the second record holds -6 and then -5.
  void ClassRecord(const ClassShape& shape, int32_t id) {
    for (const auto& [known, metadataId] : metadata_) {
      if (known == &shape) {
        U8(kClassWithId);
        I32(id);
        I32(metadataId);
        return;
      }
    }
    metadata_.emplace_back(&shape, id);
    bool needsLibrary = !shape.system;
    for (const Member& m : shape.members) needsLibrary |= m.kind == MemberKind::ClassArrayRef;
    if (needsLibrary) Library();
    U8(shape.system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
    I32(id);
    Text(shape.name);
    I32(static_cast<int32_t>(shape.members.size()));
    for (const Member& m : shape.members) Text(m.name);
    for (const Member& m : shape.members) U8(BinaryTypeOf(m.kind));
    for (const Member& m : shape.members) {
      // Strings and string arrays add nothing after their type byte.
      if (const uint8_t p = PrimitiveOf(m.kind)) U8(p);
      if (m.kind == MemberKind::SystemClassRef || m.kind == MemberKind::ClassArrayRef) Text(m.typeName);
      if (m.kind == MemberKind::ClassArrayRef) I32(libraryId_);
    }
    if (!shape.system) I32(libraryId_);
  }

  void Class(const ClassObject& c, int32_t id) {
    ClassRecord(*c.shape, id);
    for (size_t i = 0; i < c.shape->members.size(); ++i) {
      const Value& v = c.values[i];
      switch (c.shape->members[i].kind) {
        case MemberKind::Bool: U8(std::get<bool>(v) ? 1 : 0); break;
        case MemberKind::Int32: I32(std::get<int32_t>(v)); break;
        case MemberKind::String: StringValue(v); break;
        default: Reference(v); break;
      }
    }
  }

  void StringValue(const Value& v) {
    if (std::holds_alternative<Null>(v)) return U8(kObjectNull);
    const uint32_t s = std::get<StringRef>(v).index;
    if (stringIds_[s]) {
      // A repeated string uses up an id that is written nowhere. If a text got 5, its repeat takes
      // 6 and the next new text gets 7; without this call all later ids would shift.
      NewId();
      U8(kMemberReference);
      I32(stringIds_[s]);
      return;
    }
    stringIds_[s] = NewId();
    U8(kBinaryObjectString);
    I32(stringIds_[s]);
    Text(g_.strings[s]);
  }

  void Reference(const Value& v) {
    if (std::holds_alternative<Null>(v)) return U8(kObjectNull);
    const uint32_t o = std::get<ObjectRef>(v).index;
    // The id is set when the object is queued, so an object referred to twice is written once, and
    // cycles end.
    if (!objectIds_[o]) {
      objectIds_[o] = NewId();
      pending_.push_back(o);
    }
    U8(kMemberReference);
    I32(objectIds_[o]);
  }

  void Nulls(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
      U8(kObjectNull);
    } else if (count < 256) {
      U8(kObjectNullMultiple256);
      U8(static_cast<uint8_t>(count));
    } else {
      U8(kObjectNullMultiple);
      I32(count);
    }
  }

  void Strings(const StringArray& a, int32_t id) {
    U8(kArraySingleString);
    I32(id);
    I32(a.length);
    int32_t slot = 0;
    for (const auto& [at, s] : a.entries) {
      // Entries must be in rising slot order. With length 6 and entries at 0 and 3, runs of 0, 2
      // and 2 nulls are written.
      Nulls(at - slot);
      StringValue(s);
      slot = at + 1;
    }
    Nulls(a.length - slot);
  }

  void Structs(const StructArray& a, int32_t id) {
    const int32_t library = Library();
    U8(kBinaryArray);
    I32(id);
    U8(kSingleArray);
    I32(1);  // rank
    I32(static_cast<int32_t>(a.elements.size()));
    U8(kClass);
    Text(a.element->name);
    I32(library);
    // Elements are written inline under negative ids, drawn from the same counter.
    for (const ClassObject& e : a.elements) Class(e, -NewId());
  }

  const Graph& g_;
  std::string_view library_;
  std::vector<uint8_t> out_;
  int32_t next_ = 1;
  int32_t libraryId_ = 0;
  std::vector<int32_t> objectIds_;
  std::vector<int32_t> stringIds_;
  std::vector<std::pair<const ClassShape*, int32_t>> metadata_;
  std::deque<uint32_t> pending_;
};

}  // namespace

std::vector<uint8_t> Write(const Graph& graph, std::string_view libraryName) {
  return GraphWriter(graph, libraryName).Run();
}

}  // namespace bg::nrbf
