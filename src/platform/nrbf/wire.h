#pragma once
// Record and type codes of the MS-NRBF stream, shared by the writer and the reader.
#include <cstdint>

#include "platform/nrbf/graph.h"

namespace bg::nrbf::wire {

enum Record : uint8_t {
  kSerializationHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySingleString = 17,
};

enum BinaryType : uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum PrimitiveType : uint8_t {
  kNoPrimitive = 0,
  kBoolean = 1,
  kInt32 = 8,
};

// BinaryArray of one dimension with a lower bound of zero.
constexpr uint8_t kSingleArray = 0;

constexpr uint8_t BinaryTypeOf(MemberKind k) {
  switch (k) {
    case MemberKind::Bool:
    case MemberKind::Int32: return kPrimitive;
    case MemberKind::String: return kString;
    case MemberKind::StringArray: return kStringArray;
    case MemberKind::SystemClassRef: return kSystemClass;
    case MemberKind::ClassArrayRef: return kClass;
  }
  return kObject;
}

constexpr uint8_t PrimitiveOf(MemberKind k) {
  return k == MemberKind::Bool ? kBoolean : k == MemberKind::Int32 ? kInt32 : kNoPrimitive;
}

// Bytes a primitive member takes in a class record's values; 0 for the others.
constexpr int PrimitiveBytes(MemberKind k) { return k == MemberKind::Bool ? 1 : k == MemberKind::Int32 ? 4 : 0; }

}  // namespace bg::nrbf::wire
