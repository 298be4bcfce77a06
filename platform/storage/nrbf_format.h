#pragma once
// Record, binary-type and primitive-type numbers of MS-NRBF, shared by the
// writer and the reader. Internal to the codec.

#include <cstdint>

namespace tumble::nrbf {

// Record types (first byte of a record).
inline constexpr uint8_t kSerializedStreamHeader = 0;
inline constexpr uint8_t kClassWithId = 1;
inline constexpr uint8_t kSystemClassWithMembers = 2;
inline constexpr uint8_t kClassWithMembers = 3;
inline constexpr uint8_t kSystemClassWithMembersAndTypes = 4;
inline constexpr uint8_t kClassWithMembersAndTypes = 5;
inline constexpr uint8_t kBinaryObjectString = 6;
inline constexpr uint8_t kBinaryArray = 7;
inline constexpr uint8_t kMemberPrimitiveTyped = 8;
inline constexpr uint8_t kMemberReference = 9;
inline constexpr uint8_t kObjectNull = 10;
inline constexpr uint8_t kMessageEnd = 11;
inline constexpr uint8_t kBinaryLibrary = 12;
inline constexpr uint8_t kObjectNullMultiple256 = 13;
inline constexpr uint8_t kObjectNullMultiple = 14;
inline constexpr uint8_t kArraySinglePrimitive = 15;
inline constexpr uint8_t kArraySingleObject = 16;
inline constexpr uint8_t kArraySingleString = 17;
inline constexpr uint8_t kMethodCall = 21;
inline constexpr uint8_t kMethodReturn = 22;

// BinaryType of a class member.
inline constexpr uint8_t kBinaryTypePrimitive = 0;
inline constexpr uint8_t kBinaryTypeString = 1;
inline constexpr uint8_t kBinaryTypeObject = 2;
inline constexpr uint8_t kBinaryTypeSystemClass = 3;
inline constexpr uint8_t kBinaryTypeClass = 4;
inline constexpr uint8_t kBinaryTypeObjectArray = 5;
inline constexpr uint8_t kBinaryTypeStringArray = 6;
inline constexpr uint8_t kBinaryTypePrimitiveArray = 7;

// PrimitiveType (0 and 4 are unused).
inline constexpr uint8_t kPrimitiveBoolean = 1;
inline constexpr uint8_t kPrimitiveInt32 = 8;
inline constexpr uint8_t kPrimitiveNull = 17;
inline constexpr uint8_t kPrimitiveString = 18;

// BinaryArray shape: only the plain one-dimensional, zero-based array.
inline constexpr uint8_t kBinaryArraySingle = 0;

}  // namespace tumble::nrbf
