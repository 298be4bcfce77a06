/*
 * Turns a .NET binary-serialization stream into one flat NrbfClass, or into a short reason why it
 * can't. Reader works in two passes: ReadStream walks the records from header to MessageEnd,
 * storing strings, arrays, class layouts and class values in separate vectors, and Resolve then
 * follows ids to build the root. The split is needed because a member may name an id whose object
 * comes later in the stream. Objects refer to each other by id through objects_ and to their
 * storage by vector index. The first failure sets the error text, with a byte offset, and ends the
 * parse.
 */
#include "platform/storage/nrbf.h"

#include "platform/storage/nrbf_format.h"

#include <set>
#include <unordered_map>

namespace tumble {

namespace {

using namespace nrbf;
using Kind = NrbfMember::Kind;

// Shared strings and arrays are copied into every member that names them,
// so a small stream could ask for a huge record. The strings and arrays of
// the result are capped in total, far above any save record; a fixed cap
// (rather than one relative to the stream's size) keeps the writer's output
// of any record the reader returned readable again.
constexpr uint64_t kMaxRecordBytes = 16u << 20;

// Picks the sequence length from the lead byte and narrows the second byte's range where the
// general 80..BF would admit an overlong form, a surrogate or a value above U+10FFFF. For example
// E0 80 80 fails because the byte after E0 must be at least A0, and C0 or C1 match no branch at
// all.
bool ValidUtf8(std::string_view s) {
    size_t i = 0;
    // Checks the byte k places after the lead. Running off the end counts as a mismatch, so a
    // sequence cut short at the end of the string is refused without reading past it.
    auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
        if (i + k >= s.size()) return false;
        uint8_t c = static_cast<uint8_t>(s[i + k]);
        return c >= lo && c <= hi;
    };
    while (i < s.size()) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        size_t n = 0;
        if (c < 0x80) n = 1;
        else if (c >= 0xC2 && c <= 0xDF) n = cont(1) ? 2 : 0;
        else if (c == 0xE0) n = cont(1, 0xA0) && cont(2) ? 3 : 0;
        else if (c == 0xED) n = cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;  // no surrogates
        else if (c >= 0xE1 && c <= 0xEF) n = cont(1) && cont(2) ? 3 : 0;
        else if (c == 0xF0) n = cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        else if (c >= 0xF1 && c <= 0xF3) n = cont(1) && cont(2) && cont(3) ? 4 : 0;
        else if (c == 0xF4) n = cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        else n = 0;
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The phrases complete the sentences built in ReadValues and Resolve, as in "which is not a
// string".
const char* KindName(Kind k) {
    switch (k) {
        case Kind::String: return "a string";
        case Kind::Int32: return "an Int32";
        case Kind::Boolean: return "a Boolean";
        case Kind::Int32Array: return "an Int32 array";
    }
    return "?";
}

// A member name for the error line: quoted, cut short, and with control
// characters replaced, so the reason stays one short line.
std::string Quote(std::string_view name) {
    // The limit counts bytes. With 39 ASCII bytes followed by a two-byte character, name[40] is a
    // continuation byte, so n drops to 39 and the whole character is left out.
    constexpr size_t kMax = 40;
    size_t n = name.size();
    if (n > kMax) {
        n = kMax;
        while (n > 0 && (static_cast<uint8_t>(name[n]) & 0xC0) == 0x80) --n;  // not inside a character
    }
    std::string out = "'";
    for (char c : name.substr(0, n)) out += static_cast<uint8_t>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out + (n < name.size() ? "...'" : "'");
}

bool IsPrimitive(Kind k) { return k == Kind::Int32 || k == Kind::Boolean; }

// The member layout of a class record, shared by ClassWithId records.
struct ClassMeta {
    // Both strings go to the result as read; libraryName stays empty for a system class, whose
    // record carries no library id.
    std::string className;
    std::string libraryName;
    // names and kinds run in parallel: index i in either is the member number that
    // MemberValue::member holds.
    std::vector<std::string> names;
    std::vector<Kind> kinds;
    // nextPrimitive[i]: the first primitive member at or after i (or the
    // member count), so a run of nulls is checked without walking it.
    std::vector<uint32_t> nextPrimitive;
};

// One member value that is not null. Nulls are not stored, so a run of
// nulls costs nothing however many members it covers.
struct MemberValue {
    // Index into the names and kinds of the object's ClassMeta.
    uint32_t member = 0;
    int32_t value = 0;  // Int32 value, Boolean as 0/1, or the id a string or array member names
    size_t offset = 0;  // where it stands, for the error line
};

// meta is an index into metas_ and not a pointer, because metas_ grows as further classes are
// read. values is in ascending member order, since ReadValues appends while it walks the layout.
struct ClassObject {
    size_t meta = 0;
    std::vector<MemberValue> values;
};

// The kind also says which vector an ObjectEntry index belongs to: strings_, arrays_ or classes_.
enum class ObjectKind { String, Int32Array, Class };

struct ObjectEntry {
    ObjectKind kind;
    size_t index = 0;
};

class Reader {
public:
    // Only a view is kept, so the bytes must outlive the Reader.
    explicit Reader(std::string_view bytes) : in_(bytes) {}

    // Resolve relies on tables that are complete and on a stream that parsed to its end, so it
    // runs only after ReadStream succeeds. Nothing resets the state, so a Reader serves one call.
    std::optional<NrbfClass> Read() {
        if (!ReadStream()) return std::nullopt;
        return Resolve();
    }
    const std::string& error() const { return error_; }

private:
    std::string_view in_;
    size_t pos_ = 0;
    std::string error_;
    int32_t rootId_ = 0;
    // Strings, arrays and classes share this one id space, so a string and an array can't both be
    // object 3.
    std::unordered_map<int32_t, ObjectEntry> objects_;
    // Library ids are kept apart from object ids: library 2 and object 2 may both exist in one
    // stream.
    std::unordered_map<int32_t, std::string> libraries_;
    std::vector<std::string> strings_;
    std::vector<std::vector<int32_t>> arrays_;
    std::vector<ClassMeta> metas_;
    std::vector<ClassObject> classes_;

    // The subtraction can't wrap, because every read compares its size with Left() before it
    // advances pos_.
    size_t Left() const { return in_.size() - pos_; }

    // Returns false so that a parsing method can report and leave in one statement. Callers pass
    // an earlier offset when the bad item has already been consumed.
    bool Fail(size_t at, const std::string& reason) {
        error_ = "byte " + std::to_string(at) + ": " + reason;
        return false;
    }
    bool Fail(const std::string& reason) { return Fail(pos_, reason); }
    bool Truncated() { return Fail("stream ends before MessageEnd"); }

    bool U8(uint8_t& v) {
        if (Left() < 1) return Truncated();
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }

    // Assembles four little-endian bytes, so 2C 01 00 00 gives 300. Going through uint8_t first
    // prevents a byte of 80 or more from being sign-extended into the higher bits. On a short
    // stream neither v nor pos_ changes.
    bool I32(int32_t& v) {
        if (Left() < 4) return Truncated();
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }

    // The offset is taken before the read, so the error points at the id itself and not at the
    // byte after it.
    bool Id(int32_t& id, const char* what) {
        size_t at = pos_;
        if (!I32(id)) return false;
        if (id <= 0) return Fail(at, std::string(what) + " id " + std::to_string(id) + " is not positive");
        return true;
    }

    // The length comes first in groups of seven bits, lowest group first, with the top bit meaning
    // that another byte follows: AC 02 is 0x2C + (2 << 7) = 300. The length counts bytes, not
    // characters.
    bool String(std::string& out) {
        size_t at = pos_;
        uint32_t length = 0;
        for (int i = 0;; ++i) {
            uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte is shifted by 28, so only its low three bits fit a non-negative
            // 32-bit length. The mask also covers the continuation bit, which means the loop can't
            // reach a sixth byte.
            if (i == 4 && (b & 0xF8) != 0) return Fail(at, "string length uses the high bits of its fifth byte");
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // This must come before substr, which would quietly return a shorter view instead of
        // failing.
        if (length > Left()) return Truncated();
        std::string_view s = in_.substr(pos_, length);
        if (!ValidUtf8(s)) return Fail(pos_, "string is not valid UTF-8");
        out.assign(s);
        pos_ += length;
        return true;
    }

    // index is the size of the target vector before the new element is added, so the caller has to
    // append to that vector straight after a successful Define. A repeated id leaves the first
    // entry in place and fails.
    bool Define(int32_t id, ObjectKind kind, size_t index, size_t at) {
        if (!objects_.emplace(id, ObjectEntry{kind, index}).second)
            return Fail(at, "duplicate object id " + std::to_string(id));
        return true;
    }

    // A primitive type byte as a member or array element type: only Int32
    // and Boolean have a place in the record, the rest are refused by name.
    bool PrimitiveType(uint8_t& type, bool arrayElement) {
        size_t at = pos_;
        if (!U8(type)) return false;
        if (type == 0 || type == 4 || type > kPrimitiveString)
            return Fail(at, "invalid primitive type " + std::to_string(type));
        if (type == kPrimitiveNull || type == kPrimitiveString)
            return Fail(at, "primitive type " + std::to_string(type) + " is not allowed here");
        // Int32 passes in both positions, while Boolean passes only as a member type; an array of
        // Booleans is refused here.
        if (type != kPrimitiveInt32 && (arrayElement || type != kPrimitiveBoolean))
            return Fail(at, "primitive type " + std::to_string(type) + " is not supported here");
        return true;
    }

    // Reads the fixed 17-byte header, then dispatches on one type byte per record until
    // MessageEnd. Each handler starts with the type byte already consumed.
    bool ReadStream() {
        uint8_t type = 0;
        if (in_.empty()) return Fail("empty stream");
        if (!U8(type)) return false;
        if (type != kSerializedStreamHeader) return Fail(0, "stream does not start with a header");
        int32_t headerId = 0, major = 0, minor = 0;
        // headerId is read to step over it; its value has no effect on the result.
        if (!Id(rootId_, "root") || !I32(headerId) || !I32(major) || !I32(minor)) return false;
        // Offset 9 is where the major version starts: one type byte, four bytes of root id and
        // four of header id.
        if (major != 1 || minor != 0)
            return Fail(9, "header version " + std::to_string(major) + "." + std::to_string(minor) + ", not 1.0");

        for (;;) {
            size_t at = pos_;
            if (!U8(type)) return false;
            bool ok;
            switch (type) {
                // MessageEnd has to be the last byte, so data appended to a valid stream makes the
                // whole read fail.
                case kMessageEnd:
                    if (Left() != 0) return Fail("trailing bytes after MessageEnd (" + std::to_string(Left()) + ")");
                    return true;
                case kBinaryLibrary: ok = ReadLibrary(); break;
                case kClassWithId:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes: ok = ReadClass(type, at); break;
                case kBinaryObjectString: {
                    int32_t id = 0;
                    // The id is needed only by ReadValues, which shares this method for inline
                    // strings; here it is dropped, and members reach the string through objects_.
                    ok = ReadStringObject(at, id);
                    break;
                }
                case kArraySinglePrimitive: ok = ReadArraySinglePrimitive(at); break;
                case kBinaryArray: ok = ReadBinaryArray(at); break;
                case kSerializedStreamHeader: return Fail(at, "a second header");
                // These records stand for a member's value, so they mean something only while
                // ReadValues is walking a class. At the top level there is no member for them to
                // fill.
                case kMemberPrimitiveTyped:
                case kMemberReference:
                case kObjectNull:
                case kObjectNullMultiple256:
                case kObjectNullMultiple:
                    return Fail(at, "record type " + std::to_string(type) + " outside a class record");
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kArraySingleObject:
                case kArraySingleString:
                case kMethodCall:
                case kMethodReturn:
                    return Fail(at, "record type " + std::to_string(type) + " is not supported");
                default: return Fail(at, "invalid record type " + std::to_string(type));
            }
            if (!ok) return false;
        }
    }

    // Called from the top level and also from ReadValues, since a library may be declared between
    // two member values.
    bool ReadLibrary() {
        size_t at = pos_;
        int32_t id = 0;
        std::string name;
        if (!Id(id, "library") || !String(name)) return false;
        if (!libraries_.emplace(id, std::move(name)).second)
            return Fail(at, "duplicate library id " + std::to_string(id));
        return true;
    }

    // The string is fully read and checked before its id is registered, and id is handed back so
    // that an inline member can store it like a reference.
    bool ReadStringObject(size_t at, int32_t& id) {
        std::string value;
        if (!Id(id, "string") || !String(value)) return false;
        if (!Define(id, ObjectKind::String, strings_.size(), at)) return false;
        strings_.push_back(std::move(value));
        return true;
    }

    // The length is multiplied in 64 bits, so the largest value, 2147483647, can't overflow.
    // Testing it against the remaining bytes before the vector is created keeps a tiny stream from
    // claiming a huge allocation.
    bool Int32Values(int32_t id, int32_t length, size_t at) {
        if (static_cast<uint64_t>(length) * 4 > Left()) return Truncated();
        std::vector<int32_t> values(static_cast<size_t>(length));
        for (int32_t& v : values) I32(v);  // the bytes are there: checked above
        if (!Define(id, ObjectKind::Int32Array, arrays_.size(), at)) return false;
        arrays_.push_back(std::move(values));
        return true;
    }

    // The negative check is what allows Int32Values to cast the length to size_t and uint64_t.
    bool ArrayLength(int32_t& length) {
        size_t at = pos_;
        if (!I32(length)) return false;
        if (length < 0) return Fail(at, "negative array length " + std::to_string(length));
        return true;
    }

    // Id, length and element type stand in this order in the record; at is the offset of its type
    // byte and is used if the id turns out to be a duplicate.
    bool ReadArraySinglePrimitive(size_t at) {
        int32_t id = 0, length = 0;
        uint8_t element = 0;
        if (!Id(id, "array") || !ArrayLength(length) || !PrimitiveType(element, true)) return false;
        return Int32Values(id, length, at);
    }

    // Only the one-dimensional, zero-based shape of an Int32 array.
    bool ReadBinaryArray(size_t at) {
        int32_t id = 0, rank = 0, length = 0;
        uint8_t shape = 0, binaryType = 0, element = 0;
        if (!Id(id, "array") || !U8(shape)) return false;
        // pos_ has moved past the shape byte, hence pos_ - 1 in the message; the four-byte rank
        // below needs pos_ - 4 for the same reason.
        if (shape > 5) return Fail(pos_ - 1, "invalid array shape " + std::to_string(shape));
        if (shape != kBinaryArraySingle) return Fail(pos_ - 1, "array shape " + std::to_string(shape) + " is not supported");
        if (!I32(rank)) return false;
        if (rank != 1) return Fail(pos_ - 4, "array rank " + std::to_string(rank) + " is not supported");
        if (!ArrayLength(length) || !U8(binaryType)) return false;
        if (binaryType != kBinaryTypePrimitive)
            return Fail(pos_ - 1, "array element binary type " + std::to_string(binaryType) + " is not supported");
        if (!PrimitiveType(element, true)) return false;
        return Int32Values(id, length, at);
    }

    // A record either brings its own layout or, for ClassWithId, borrows that of an earlier
    // object. The object is then registered and its values follow directly.
    bool ReadClass(uint8_t recordType, size_t at) {
        int32_t id = 0;
        if (!Id(id, "object")) return false;
        size_t meta = 0;
        if (recordType == kClassWithId) {
            size_t metaAt = pos_;
            int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            // metadataId is the object id of an earlier class instance, not an index into metas_,
            // so the lookup goes through that object to its layout. Sharing the index avoids
            // copying the names for each instance.
            auto it = objects_.find(metadataId);
            if (it == objects_.end() || it->second.kind != ObjectKind::Class)
                return Fail(metaAt, "metadata id " + std::to_string(metadataId) + " names no earlier class");
            meta = classes_[it->second.index].meta;
        } else {
            if (!ReadMeta(recordType == kClassWithMembersAndTypes)) return false;
            meta = metas_.size() - 1;
        }
        // The id is claimed before the values are read, so an inline string inside the object that
        // repeats its id is reported as a duplicate.
        if (!Define(id, ObjectKind::Class, classes_.size(), at)) return false;
        classes_.push_back(ClassObject{meta, {}});
        // The reference into classes_ stays valid because ReadValues adds only strings, libraries
        // and object entries. If it ever read nested classes, classes_ and metas_ could reallocate
        // under it.
        return ReadValues(classes_.back());
    }

    // The layout is stored by column: all names, then all binary types, then the extra type bytes,
    // then the library id if the record has one. The ClassMeta joins metas_ only when every part
    // has been accepted.
    bool ReadMeta(bool hasLibrary) {
        ClassMeta m;
        int32_t count = 0;
        if (!String(m.className)) return false;
        size_t countAt = pos_;
        if (!I32(count)) return false;
        if (count < 0) return Fail(countAt, "negative member count " + std::to_string(count));
        // Each member needs at least a name length byte and a type byte.
        if (static_cast<uint64_t>(count) * 2 > Left()) return Truncated();
        m.names.resize(static_cast<size_t>(count));
        // The set holds views into m.names. That works because the vector already has its final
        // size; growing it in the loop could move the strings and leave the views dangling.
        std::set<std::string_view> seen;
        for (std::string& name : m.names) {
            size_t nameAt = pos_;
            if (!String(name)) return false;
            if (!seen.insert(name).second) return Fail(nameAt, "duplicate member name " + Quote(name));
        }
        std::vector<uint8_t> binaryTypes(m.names.size());
        for (size_t i = 0; i < binaryTypes.size(); ++i) {
            if (!U8(binaryTypes[i])) return false;
            uint8_t t = binaryTypes[i];
            // Values beyond the last known type are called invalid, while known types that the
            // result can't hold get their own message with the member's name.
            if (t > kBinaryTypePrimitiveArray) return Fail(pos_ - 1, "invalid binary type " + std::to_string(t));
            if (t != kBinaryTypePrimitive && t != kBinaryTypeString && t != kBinaryTypePrimitiveArray)
                return Fail(pos_ - 1, "member " + Quote(m.names[i]) + " has binary type " + std::to_string(t) +
                                          ", which is not supported");
        }
        m.kinds.resize(m.names.size());
        // A second loop is required because the extra bytes start only after the last binary type.
        // String members have no extra byte, so reading one for them would shift everything that
        // follows.
        for (size_t i = 0; i < binaryTypes.size(); ++i) {
            if (binaryTypes[i] == kBinaryTypeString) {
                m.kinds[i] = Kind::String;
                continue;
            }
            bool array = binaryTypes[i] == kBinaryTypePrimitiveArray;
            uint8_t p = 0;
            if (!PrimitiveType(p, array)) return false;
            // PrimitiveType has already limited an array's element to Int32 and a plain member to
            // Int32 or Boolean, so no other case can arrive here.
            m.kinds[i] = array ? Kind::Int32Array : p == kPrimitiveInt32 ? Kind::Int32 : Kind::Boolean;
        }
        if (hasLibrary) {
            size_t libAt = pos_;
            int32_t libraryId = 0;
            if (!I32(libraryId)) return false;
            // The library must be declared earlier in the stream, unlike member references, which
            // may point forward. Zero and negative ids also end here, because ReadLibrary stores
            // only positive ones.
            auto it = libraries_.find(libraryId);
            if (it == libraries_.end())
                return Fail(libAt, "library id " + std::to_string(libraryId) + " was never declared");
            m.libraryName = it->second;
        }
        // Filled from the back, with the member count as an end marker. For String, Int32Array,
        // Int32, String the result is 2, 2, 2, 4, 4.
        m.nextPrimitive.resize(m.kinds.size() + 1);
        m.nextPrimitive[m.kinds.size()] = static_cast<uint32_t>(m.kinds.size());
        for (size_t i = m.kinds.size(); i-- > 0;)
            m.nextPrimitive[i] = IsPrimitive(m.kinds[i]) ? static_cast<uint32_t>(i) : m.nextPrimitive[i + 1];
        metas_.push_back(std::move(m));
        return true;
    }

    // Int32 and Boolean members are bare values with no type byte, whereas string and array
    // members start with a record type. The walk must therefore follow the layout exactly, or the
    // bytes of one member would be taken for another.
    bool ReadValues(ClassObject& object) {
        const ClassMeta& m = metas_[object.meta];
        const uint32_t count = static_cast<uint32_t>(m.kinds.size());
        for (uint32_t i = 0; i < count; ++i) {
            size_t at = pos_;
            Kind kind = m.kinds[i];
            if (kind == Kind::Int32) {
                int32_t v = 0;
                if (!I32(v)) return false;
                object.values.push_back({i, v, at});
                continue;
            }
            if (kind == Kind::Boolean) {
                uint8_t v = 0;
                if (!U8(v)) return false;
                if (v > 1) return Fail(at, "Boolean member " + Quote(m.names[i]) + " holds " + std::to_string(v));
                object.values.push_back({i, v, at});
                continue;
            }
            uint8_t type = 0;
            if (!U8(type)) return false;
            // Library declarations may stand before a member's own record. at is moved along so
            // that errors and the stored offset refer to the record that finally fills the member.
            while (type == kBinaryLibrary) {
                if (!ReadLibrary()) return false;
                at = pos_;
                if (!U8(type)) return false;
            }
            int32_t id = 0;
            int64_t nulls = 0;
            if (type == kBinaryObjectString && kind == Kind::String) {
                if (!ReadStringObject(at, id)) return false;
                object.values.push_back({i, id, at});  // an inline string is named by its id, as a reference would
                continue;
            } else if (type == kMemberReference) {
                // Only the sign of the id is checked now; whether it exists and has the right kind
                // waits for Resolve, as the target may not have been read yet.
                if (!Id(id, "referenced")) return false;
                object.values.push_back({i, id, at});
                continue;
            } else if (type == kObjectNull) {
                continue;
            } else if (type == kObjectNullMultiple256) {
                uint8_t n = 0;
                if (!U8(n)) return false;
                nulls = n;
            } else if (type == kObjectNullMultiple) {
                int32_t n = 0;
                if (!I32(n)) return false;
                nulls = n;
            } else {
                return Fail(at, "record type " + std::to_string(type) + " does not fit member " + Quote(m.names[i]) +
                                    ", " + KindName(kind));
            }
            // A run of nulls stands for this member and the ones after it,
            // up to the next primitive member, which has no null form.
            const uint32_t room = m.nextPrimitive[i] - i;
            // With two object members left before a primitive, room is 2 and a run of 3 is
            // refused. Zero is refused too, since every record must cover at least the current
            // member, and the 64-bit count keeps a negative length negative in this test.
            if (nulls < 1 || nulls > room)
                return Fail(at, "null run of " + std::to_string(nulls) + " where " + std::to_string(room) +
                                    " object members are left");
            // The loop's own ++i covers one member, hence the minus one: a run of 2 at member 0
            // sets i to 1 and the loop goes on with member 2.
            i += static_cast<uint32_t>(nulls) - 1;
        }
        return true;
    }

    // Checks all references first and copies only afterwards, so the objects_.at calls further
    // down always find an entry of the expected kind.
    std::optional<NrbfClass> Resolve() {
        // Every reference in every class must name an object of the right
        // kind, whether or not the root uses that class.
        for (const ClassObject& c : classes_) {
            const ClassMeta& m = metas_[c.meta];
            for (const MemberValue& v : c.values) {
                Kind kind = m.kinds[v.member];
                if (IsPrimitive(kind)) continue;
                auto it = objects_.find(v.value);
                if (it == objects_.end()) {
                    Fail(v.offset, "member " + Quote(m.names[v.member]) + " names id " + std::to_string(v.value) +
                                       ", which never appears");
                    return std::nullopt;
                }
                // Primitives were skipped above, which leaves String and Int32Array as the kinds
                // to tell apart.
                ObjectKind want = kind == Kind::String ? ObjectKind::String : ObjectKind::Int32Array;
                if (it->second.kind != want) {
                    Fail(v.offset, "member " + Quote(m.names[v.member]) + " names id " + std::to_string(v.value) +
                                       ", which is not " + KindName(kind));
                    return std::nullopt;
                }
            }
        }

        auto root = objects_.find(rootId_);
        if (root == objects_.end()) {
            // The root id stands directly after the header's type byte, so its offset is 1.
            Fail(1, "root id " + std::to_string(rootId_) + " never appears");
            return std::nullopt;
        }
        if (root->second.kind != ObjectKind::Class) {
            Fail(1, "root object " + std::to_string(rootId_) + " is not a class record");
            return std::nullopt;
        }
        const ClassObject& c = classes_[root->second.index];
        const ClassMeta& m = metas_[c.meta];
        NrbfClass out;
        out.className = m.className;
        out.libraryName = m.libraryName;
        // Every member gets its name and kind here, including the null ones. As nulls have no
        // MemberValue, their str or ints is left untouched by the loop below.
        out.members.resize(m.names.size());
        for (size_t i = 0; i < m.names.size(); ++i) {
            out.members[i].name = m.names[i];
            out.members[i].kind = m.kinds[i];
        }
        // Counts bytes for each use and not for each object: a 10 MiB string named by two members
        // counts as 20 MiB and is refused.
        uint64_t used = 0;
        for (const MemberValue& v : c.values) {
            NrbfMember& member = out.members[v.member];
            switch (member.kind) {
                case Kind::Int32: member.i32 = v.value; break;
                case Kind::Boolean: member.b = v.value != 0; break;
                case Kind::String: {
                    const std::string& s = strings_[objects_.at(v.value).index];
                    used += s.size();
                    // This break leaves only the switch, skipping the copy; the test after the
                    // switch then reports the failure. A total of exactly 16 MiB still passes.
                    if (used > kMaxRecordBytes) break;
                    member.str = s;
                    break;
                }
                case Kind::Int32Array: {
                    const std::vector<int32_t>& a = arrays_[objects_.at(v.value).index];
                    used += a.size() * sizeof(int32_t);
                    if (used > kMaxRecordBytes) break;
                    member.ints = a;
                    break;
                }
            }
            if (used > kMaxRecordBytes) {
                Fail(v.offset, "the record's strings and arrays would exceed " +
                                   std::to_string(kMaxRecordBytes >> 20) + " MiB");
                return std::nullopt;
            }
        }
        return out;
    }
};

}  // namespace

// why may be null. When it is given, it is overwritten on every call and is empty after a success,
// so an old message can't linger.
std::optional<NrbfClass> ReadNrbf(std::string_view bytes, std::string* why) {
    Reader reader(bytes);
    std::optional<NrbfClass> result = reader.Read();
    if (why) *why = result ? std::string() : reader.error();
    return result;
}

}  // namespace tumble
