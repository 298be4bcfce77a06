#pragma once
// The MS-NRBF object-graph format, for one plain class whose members are
// strings, 32-bit ints, bools and arrays of 32-bit ints (the save record).
//
// WriteNrbf lays the class out the way .NET's BinaryFormatter does: header
// with root id 1, the library as id 2, the class record with member types,
// the member values in member order (a string inline with the next free id,
// an equal string met again as a reference to the first; an array as a
// reference to the next free id; a null as one ObjectNull), then the arrays
// in the order they were met, then MessageEnd.
//
// ReadNrbf accepts what any conforming writer makes of such a class (any
// library name and ids, members in any order, strings and arrays before or
// after the class record, nulls single or in runs) and refuses everything
// else: any fault gives std::nullopt and a one-line reason, with the byte
// offset, in *why. It never reads past the input, never allocates from a
// declared length before the bytes are there, and never recurses. A record
// whose strings and arrays would total more than 16 MiB (one shared string
// copied into many members) is refused too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tumble {

struct NrbfMember {
    enum class Kind { String, Int32, Boolean, Int32Array };

    std::string name;
    Kind kind = Kind::String;
    std::optional<std::string> str;           // String; nullopt is a null member
    int32_t i32 = 0;                          // Int32
    bool b = false;                           // Boolean
    std::optional<std::vector<int32_t>> ints;  // Int32Array; nullopt is a null member

    bool operator==(const NrbfMember&) const = default;
};

struct NrbfClass {
    std::string className;
    std::string libraryName;  // empty for a system class record
    std::vector<NrbfMember> members;  // in the stream's member order

    bool operator==(const NrbfClass&) const = default;
    // The first member with this name, or nullptr.
    const NrbfMember* Find(std::string_view memberName) const;
};

// Strings must be valid UTF-8 and member names distinct for the result to
// read back; the writer itself does not check.
std::string WriteNrbf(const NrbfClass& root);

// The root object when it is a class record of the supported member types.
std::optional<NrbfClass> ReadNrbf(std::string_view bytes, std::string* why = nullptr);

}  // namespace tumble
