/*
 * Serializes one NrbfClass into the .NET binary format, in the subset of records that ReadNrbf
 * accepts. The output is a header, one library, one class record with its layout and values, then
 * the arrays those values refer to, and MessageEnd. Members are walked several times in the same
 * order, because the format groups names, types and values separately. Strings are written inline
 * where they first occur, while arrays are only referenced there and follow after the class.
 */
#include "platform/storage/nrbf.h"

#include "platform/storage/nrbf_format.h"

#include <map>

namespace tumble {

namespace {

using namespace nrbf;

void PutByte(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }

// Lowest byte first, through an unsigned value so that negative numbers shift cleanly: -1 becomes
// FF FF FF FF.
void PutI32(std::string& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) PutByte(out, static_cast<uint8_t>(u >> (8 * i)));
}

// Writes the length in groups of seven bits, lowest first, with the top bit set on all but the
// last. 300 gives AC and then 02; an empty string gives a single 00.
void PutString(std::string& out, std::string_view s) {
    uint32_t n = static_cast<uint32_t>(s.size());
    while (n >= 0x80) {
        PutByte(out, static_cast<uint8_t>(n | 0x80));
        n >>= 7;
    }
    PutByte(out, static_cast<uint8_t>(n));
    out.append(s);
}

}  // namespace

// Returns the first match or nullptr. The pointer leads into members, so changing that vector can
// invalidate it.
const NrbfMember* NrbfClass::Find(std::string_view memberName) const {
    for (const NrbfMember& m : members)
        if (m.name == memberName) return &m;
    return nullptr;
}

std::string WriteNrbf(const NrbfClass& root) {
    constexpr int32_t kRootId = 1;
    constexpr int32_t kLibraryId = 2;
    std::string out;

    PutByte(out, kSerializedStreamHeader);
    PutI32(out, kRootId);
    PutI32(out, -1);
    // Major 1 and minor 0 are the only version the reader takes.
    PutI32(out, 1);
    PutI32(out, 0);

    PutByte(out, kBinaryLibrary);
    PutI32(out, kLibraryId);
    PutString(out, root.libraryName);

    PutByte(out, kClassWithMembersAndTypes);
    PutI32(out, kRootId);
    PutString(out, root.className);
    PutI32(out, static_cast<int32_t>(root.members.size()));
    for (const NrbfMember& m : root.members) PutString(out, m.name);
    for (const NrbfMember& m : root.members) {
        switch (m.kind) {
            case NrbfMember::Kind::String: PutByte(out, kBinaryTypeString); break;
            case NrbfMember::Kind::Int32:
            case NrbfMember::Kind::Boolean: PutByte(out, kBinaryTypePrimitive); break;
            case NrbfMember::Kind::Int32Array: PutByte(out, kBinaryTypePrimitiveArray); break;
        }
    }
    // Strings contribute no byte here. For an array this is the element type, so Int32Array and
    // Int32 both write the Int32 code.
    for (const NrbfMember& m : root.members) {
        if (m.kind == NrbfMember::Kind::Boolean) PutByte(out, kPrimitiveBoolean);
        else if (m.kind != NrbfMember::Kind::String) PutByte(out, kPrimitiveInt32);
    }
    PutI32(out, kLibraryId);

    // .NET shares one string object between members that hold the same
    // instance; the game's strings are equal only when both are the empty
    // literal, which is one instance, so equal values are written once.
    int32_t nextId = kLibraryId + 1;
    // The keys are views into root, and arrays below holds pointers into it, so nothing is copied;
    // root must not change during the call.
    std::map<std::string_view, int32_t> stringIds;
    std::vector<std::pair<int32_t, const std::vector<int32_t>*>> arrays;
    for (const NrbfMember& m : root.members) {
        switch (m.kind) {
            case NrbfMember::Kind::String:
                if (!m.str) {
                    PutByte(out, kObjectNull);
                } else if (auto it = stringIds.find(*m.str); it != stringIds.end()) {
                    PutByte(out, kMemberReference);
                    PutI32(out, it->second);
                } else {
                    stringIds.emplace(*m.str, nextId);
                    PutByte(out, kBinaryObjectString);
                    PutI32(out, nextId++);
                    PutString(out, *m.str);
                }
                break;
            case NrbfMember::Kind::Int32: PutI32(out, m.i32); break;
            case NrbfMember::Kind::Boolean: PutByte(out, m.b ? 1 : 0); break;
            case NrbfMember::Kind::Int32Array:
                if (!m.ints) {
                    PutByte(out, kObjectNull);
                } else {
                    // The member takes its id now and the contents follow later. Ids come from one
                    // counter: a string, an array and the same string again give id 3, id 4 and a
                    // reference to 3. Equal arrays are not merged.
                    arrays.emplace_back(nextId, &*m.ints);
                    PutByte(out, kMemberReference);
                    PutI32(out, nextId++);
                }
                break;
        }
    }

    // The class's values must be finished before a new top-level record can start, which is why
    // the arrays were collected.
    for (const auto& [id, values] : arrays) {
        PutByte(out, kArraySinglePrimitive);
        PutI32(out, id);
        PutI32(out, static_cast<int32_t>(values->size()));
        PutByte(out, kPrimitiveInt32);
        for (int32_t v : *values) PutI32(out, v);
    }

    PutByte(out, kMessageEnd);
    return out;
}

}  // namespace tumble
