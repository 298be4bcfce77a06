/*
 * Checks WriteNrbf and ReadNrbf against byte streams put together by hand. Small helpers return
 * the bytes of one field or record, and joining them gives a stream: header, library, class record
 * with its member values, arrays, end. A second set of helpers builds the NrbfClass values such
 * streams should yield. The writer tests compare exact bytes and then read them back; the reader
 * tests feed other valid layouts, truncated streams and malformed ones. Prims and Rec both fix
 * count at 5 and flag at true, so they have to change together.
 */
#include "platform/storage/nrbf.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tumble {
namespace {

using Kind = NrbfMember::Kind;

// ---- Building streams by hand, record by record --------------------------

std::string Hex(std::string_view hex) {
    // Turns pairs of hex digits into bytes and skips every other character, so spaces can group
    // the fields: "01 07" gives two bytes.
    std::string out;
    // The first digit of a pair while it waits for the second; -1 means none is waiting, since 0
    // is a real digit.
    int high = -1;
    for (char c : hex) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<char>(high * 16 + v));
            high = -1;
        }
    }
    return out;
}

// Keeps the low eight bits, so values from 0 to 255 come out as the byte of that value.
std::string U8(int v) { return std::string(1, static_cast<char>(v)); }
std::string I32(int32_t v) {
    std::string out;
    // Low byte first. The cast to unsigned makes the shift well defined for negative values: -2
    // becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i) out += U8(static_cast<int>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return out;
}
// A length-prefixed string; the length is 7 bits a byte, low group first.
std::string Str(std::string_view s) {
    std::string out;
    uint32_t n = static_cast<uint32_t>(s.size());
    // The high bit marks that another length byte follows. 200 becomes C8 01, and 20000 becomes A0
    // 9C 01; below 128 the loop is skipped and one byte is enough.
    for (; n >= 0x80; n >>= 7) out += U8(static_cast<int>((n & 0x7F) | 0x80));
    return out + U8(static_cast<int>(n)) + std::string(s);
}

// The defaults make a header that the reader accepts, with root object 1 and version 1.0. Tests
// pass other values to point the root elsewhere or to spoil the version.
std::string Header(int32_t root = 1, int32_t major = 1, int32_t minor = 0) {
    return U8(0x00) + I32(root) + I32(-1) + I32(major) + I32(minor);
}
// Id 2 is also the default library in Head, so the two fit together without arguments.
std::string Library(int32_t id = 2, std::string_view name = "L") { return U8(0x0C) + I32(id) + Str(name); }
// A string record carries its own id, which Ref can name from any other string member.
std::string StrObj(int32_t id, std::string_view value) { return U8(0x06) + I32(id) + Str(value); }
std::string Ref(int32_t id) { return U8(0x09) + I32(id); }
std::string Null() { return U8(0x0A); }
// The same meaning as NullRun, with the count in one byte where NullRun spends four.
std::string NullRun256(int n) { return U8(0x0D) + U8(n); }
std::string NullRun(int32_t n) { return U8(0x0E) + I32(n); }
std::string End() { return U8(0x0B); }
// The bare values without a count; the array helpers put the length in front.
std::string Ints(const std::vector<int32_t>& values) {
    std::string out;
    for (int32_t v : values) out += I32(v);
    return out;
}
// The length is taken from the values and so is always truthful. Rows that need a false length or
// another element type spell out the bytes instead.
std::string Array(int32_t id, const std::vector<int32_t>& values) {
    return U8(0x0F) + I32(id) + I32(static_cast<int32_t>(values.size())) + U8(0x08) + Ints(values);
}
// BinaryArray: single shape, rank 1, one length, Primitive of Int32.
std::string BinArray(int32_t id, const std::vector<int32_t>& values) {
    // After the id come the shape, the rank and the length, then the element type in two bytes,
    // and last the same raw values as in Array.
    return U8(0x07) + I32(id) + U8(0) + I32(1) + I32(static_cast<int32_t>(values.size())) + U8(0x00) + U8(0x08) +
           Ints(values);
}

// The class used by the hand-made streams: text (string), cells (Int32
// array), count (Int32), flag (Boolean), note (string), list (Int32 array).
std::string Members() {
    // The count, the six names, one type byte for each member, and then the extra type bytes.
    // Strings have no extra byte, so four remain for six members: cells, count, flag and list.
    return I32(6) + Str("text") + Str("cells") + Str("count") + Str("flag") + Str("note") + Str("list") +
           Hex("01 07 00 00 01 07") + Hex("08 08 01 08");
}
// A class record ends with the id of its library and is followed directly by the member values,
// which Vals supplies.
std::string Head(int32_t id = 1, int32_t library = 2) { return U8(0x05) + I32(id) + Str("Rec") + Members() + I32(library); }
// The same layout under another record type and without a library id, so the class reads back with
// an empty library name.
std::string SysHead(int32_t id = 1) { return U8(0x04) + I32(id) + Str("Rec") + Members(); }
// Another object of a class already described: metadata is the id of the earlier object whose
// member layout it takes over.
std::string WithId(int32_t id, int32_t metadata) { return U8(0x01) + I32(id) + I32(metadata); }
// count 5, flag true
std::string Prims() { return I32(5) + U8(1); }
// Joins values in the order Members declares. The arguments are encoded records, so a caller can
// pass an inline string, a reference or a null, or even put a library record in front of one.
std::string Vals(const std::string& text, const std::string& cells, const std::string& note, const std::string& list) {
    return text + cells + Prims() + note + list;
}
// The layout the reference writer gives the class; rows below vary it.
std::string Plain() {
    // The string 3 is written inline at its first use and named by reference at its second. The
    // arrays are referenced before they appear and follow after the class record.
    return Header() + Library() + Head() + Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(5)) + Array(4, {1, 2}) +
           Array(5, {3}) + End();
}

// An empty optional stands for a null member, which is not the same as an empty string.
NrbfMember S(std::string name, std::optional<std::string> v) {
    NrbfMember m;
    m.name = std::move(name);
    m.kind = Kind::String;
    m.str = std::move(v);
    return m;
}
// As with S, null and an array of length 0 are different values, and the tests expect both to
// survive.
NrbfMember A(std::string name, std::optional<std::vector<int32_t>> v) {
    NrbfMember m;
    m.name = std::move(name);
    m.kind = Kind::Int32Array;
    m.ints = std::move(v);
    return m;
}
NrbfMember I(std::string name, int32_t v) {
    NrbfMember m;
    m.name = std::move(name);
    m.kind = Kind::Int32;
    m.i32 = v;
    return m;
}
NrbfMember B(std::string name, bool v) {
    NrbfMember m;
    m.name = std::move(name);
    m.kind = Kind::Boolean;
    m.b = v;
    return m;
}

// The value that the hand-made streams should give. count and flag are not parameters because
// Prims always writes 5 and true.
NrbfClass Rec(std::optional<std::string> text, std::optional<std::vector<int32_t>> cells,
              std::optional<std::string> note, std::optional<std::vector<int32_t>> list, std::string library = "L") {
    return {"Rec", std::move(library),
            {S("text", std::move(text)), A("cells", std::move(cells)), I("count", 5), B("flag", true),
             S("note", std::move(note)), A("list", std::move(list))}};
}

// Names and order of the members go into the written bytes, so a change here breaks the comparison
// with the fixture files.
NrbfClass SaveInfoShaped(std::optional<std::string> paths, std::vector<int32_t> position, int32_t color, bool fall,
                         int32_t moves, std::vector<int32_t> directions, std::vector<int32_t> heights,
                         std::vector<int32_t> colors, std::vector<int32_t> teleportKeys,
                         std::vector<int32_t> teleportValues, std::optional<std::string> moveables) {
    return {"SaveInfo",
            "Tumble",
            {S("pathHistories", std::move(paths)), A("playerPosition", std::move(position)),
             I("playerCurrentColorIndex", color), B("playerIsFall", fall), I("moveCount", moves),
             A("playerMoveHistory_Directions", std::move(directions)),
             A("playerMoveHistory_heights", std::move(heights)),
             A("playerMoveHistory_playerColorIndexes", std::move(colors)),
             A("teleportHistoryKeys", std::move(teleportKeys)), A("teleportHistoryValues", std::move(teleportValues)),
             S("moveablesInfo", std::move(moveables))}};
}

// A record with every member filled in; besides its fixture it serves the read-back and truncation
// tests.
NrbfClass TypicalSave() {
    return SaveInfoShaped("Bridge:3,t;8,f&Ramp:&", {4, 1, -3}, 2, false, 17, {2, -1}, {1, 1}, {0, 3}, {5},
                          {4, 1, -3}, "0,3_1_-2,90,0,2,-2:4,1,2,0,1&7,-2,2,90,1;1,0_1_5,180,0,0,-2");
}

// Opened as binary so that no byte is translated on the way in. A file that cannot be opened gives
// an empty string, and the comparison that uses it fails.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(TUMBLE_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Writer ---------------------------------------------------------------

TEST(NrbfWriter, LaysOutASmallRecordByteForByte) {
    // Covers each member kind, a repeated string and a null array. The repeat of "hi" must become
    // a reference to the first one.
    NrbfClass rec{"Rec",
                  "Lib",
                  {S("s", "hi"), A("a", std::vector<int32_t>{1, -2}), I("n", 7), B("f", true), S("t", "hi"),
                   A("z", std::nullopt)}};
    // Ids count up as objects are met: class 1, library 2, string 3, array 4. The null takes none,
    // and the array's content waits until the class record is complete.
    const std::string expected = Hex(
        "00 01000000 FFFFFFFF 01000000 00000000"  // header: root 1, header id -1, version 1.0
        "0C 02000000 03 4C6962"                   // library 2 "Lib"
        "05 01000000 03 526563 06000000"          // class 1 "Rec", six members
        "01 73  01 61  01 6E  01 66  01 74  01 7A"  // names s a n f t z
        "01 07 00 00 01 07"                       // String, PrimitiveArray, Primitive x2, String, PrimitiveArray
        "08 08 01 08"                             // a: Int32, n: Int32, f: Boolean, z: Int32
        "02000000"                                // library id
        "06 03000000 02 6869"                     // s: string 3 "hi", inline
        "09 04000000"                             // a: reference to array 4
        "07000000"                                // n: 7, raw
        "01"                                      // f: true, raw
        "09 03000000"                             // t: the same string again, by reference
        "0A"                                      // z: null, no id
        "0F 04000000 02000000 08 01000000 FEFFFFFF"  // array 4: two Int32, 1 and -2
        "0B");                                    // message end
    EXPECT_EQ(WriteNrbf(rec), expected);
}

TEST(NrbfWriter, SaveRecordMatchesTheCheckedInFixtures) {
    // The seeds of the fuzz target double as the full record's golden bytes.
    EXPECT_EQ(WriteNrbf(TypicalSave()), Fixture("saveinfo-typical.nrbf"));
    // All arrays have length 0 here but are not null, so each still gets a record of its own.
    EXPECT_EQ(WriteNrbf(SaveInfoShaped("", {0, 1, 0}, 0, false, 0, {}, {}, {}, {}, {}, "")),
              Fixture("saveinfo-empty.nrbf"));
}

TEST(NrbfWriter, SaveRecordsReadBackUnchanged) {
    // Has characters of two and three bytes in UTF-8, so a length prefix that counted characters
    // instead of bytes would fail.
    const std::string unicode = "Brücke:1,t;2,f&橋:&";
    const std::vector<NrbfClass> cases = {
        TypicalSave(),
        // both strings empty: the second is written as a reference to the first
        SaveInfoShaped("", {0, 1, 0}, 0, true, 0, {}, {}, {}, {}, {}, ""),
        SaveInfoShaped(std::nullopt, {}, -1, false, INT32_MAX, {INT32_MIN}, {INT32_MAX}, {-7}, {}, {}, std::nullopt),
        // lengths that need two and three prefix bytes
        SaveInfoShaped(std::string(200, 'p'), {1, 2, 3}, 4, true, 5, {}, {}, {}, {1, 2}, {1, 2, 3, 4, 5, 6},
                       std::string(20000, 'm')),
        SaveInfoShaped(unicode, {1, 1, 1}, 1, false, 1, {0}, {0}, {0}, {}, {}, unicode),
    };
    // Each case must read, equal the record it came from, and give the same bytes when written
    // again. The last step shows that reading keeps all that the writer needs.
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string bytes = WriteNrbf(cases[i]);
        std::string why;
        std::optional<NrbfClass> back = ReadNrbf(bytes, &why);
        // Stops the test here, because the lines below look inside the optional.
        ASSERT_TRUE(back) << "case " << i << ": " << why;
        EXPECT_EQ(*back, cases[i]) << "case " << i;
        EXPECT_EQ(WriteNrbf(*back), bytes) << "case " << i;
    }
    NrbfClass nulls = SaveInfoShaped("x", {}, 0, false, 0, {}, {}, {}, {}, {}, "y");
    // Clears both optionals on every member without asking for its kind. Numbers and booleans use
    // neither, so they keep their values while each string and array becomes null.
    for (NrbfMember& m : nulls.members) {
        m.str.reset();
        m.ints.reset();
    }
    EXPECT_EQ(ReadNrbf(WriteNrbf(nulls)), nulls);
}

// ---- Reader: what other conforming writers produce ------------------------

TEST(NrbfReader, AcceptsOtherLayoutsOfTheSameClass) {
    // The array contents most rows expect, whatever ids or record types carry them.
    const std::vector<int32_t> cells{1, 2}, list{3};
    // A longer library name with spaces and punctuation, which has to come back unchanged.
    const std::string assembly = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Each row pairs a stream with the value it should yield; what names the row in a failure
    // message.
    struct Case {
        const char* what;
        std::string bytes;
        NrbfClass want;
    } cases[] = {
        {"the reference layout", Plain(), Rec("hi", cells, "hi", list)},
        {"other library name and ids, arrays in another order",
         Header(9) + Library(40, assembly) + Head(9, 40) + Vals(StrObj(100, "hi"), Ref(7), StrObj(8, "yo"), Ref(200)) +
             Array(200, list) + Array(7, cells) + End(),
         Rec("hi", cells, "yo", list, assembly)},
        {"arrays before the class record",
         Header() + Library() + Array(4, cells) + Array(5, list) + Head() +
             Vals(StrObj(3, "hi"), Ref(4), StrObj(6, "x"), Ref(5)) + End(),
         Rec("hi", cells, "x", list)},
        {"strings by reference to earlier and later string records",
         Header() + Library() + StrObj(3, "early") + Head() + Vals(Ref(3), Ref(4), Ref(6), Ref(5)) + Array(4, cells) +
             Array(5, list) + StrObj(6, "late") + End(),
         Rec("early", cells, "late", list)},
        {"single nulls", Header() + Library() + Head() + Vals(Null(), Null(), Null(), Null()) + End(),
         Rec(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"null runs over two members each",
         Header() + Library() + Head() + NullRun256(2) + Prims() + NullRun(2) + End(),
         Rec(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"runs of one", Header() + Library() + Head() + Vals(NullRun(1), NullRun256(1), StrObj(3, ""), Ref(4)) +
                            Array(4, {}) + End(),
         Rec(std::nullopt, std::nullopt, "", std::vector<int32_t>{})},
        {"BinaryArray records",
         Header() + Library() + BinArray(4, cells) + Head() + Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(5)) +
             BinArray(5, list) + End(),
         Rec("hi", cells, "hi", list)},
        {"a system class record without library",
         Header() + SysHead() + Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(5)) + Array(4, cells) + Array(5, list) + End(),
         Rec("hi", cells, "hi", list, "")},
        {"root as ClassWithId after another object of the class",
         Header(10) + Library() + Head(1, 2) + Vals(Null(), Null(), Null(), Null()) + WithId(10, 1) +
             Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(5)) + Array(4, cells) + Array(5, list) + End(),
         Rec("hi", cells, "hi", list)},
        {"a library record between member values",
         Header() + Library() + Head() + Vals(Library(7, "other") + StrObj(3, "hi"), Ref(4), Ref(3), Ref(5)) +
             Array(4, cells) + Array(5, list) + End(),
         Rec("hi", cells, "hi", list)},
    };
    // Comparing the whole class also checks the library name and the order of the members, not
    // just their values.
    for (const Case& c : cases) {
        std::string why;
        std::optional<NrbfClass> got = ReadNrbf(c.bytes, &why);
        ASSERT_TRUE(got) << c.what << ": " << why;
        EXPECT_EQ(*got, c.want) << c.what;
    }
}

// ---- Reader: what it refuses ----------------------------------------------

TEST(NrbfReader, RefusesEveryTruncation) {
    const std::string full = WriteNrbf(TypicalSave());
    // Cuts the stream at every length from 0 to one byte short of the end. Each cut must be
    // refused and must give a reason, wherever in a record it falls.
    for (size_t n = 0; n < full.size(); ++n) {
        std::string why;
        EXPECT_FALSE(ReadNrbf(std::string_view(full).substr(0, n), &why)) << "prefix of " << n;
        EXPECT_FALSE(why.empty()) << "prefix of " << n;
    }
    // The uncut stream does read, so the refusals above come from the cutting and not from the
    // record itself.
    EXPECT_TRUE(ReadNrbf(full));
}

TEST(NrbfReader, RefusesMalformedStreams) {
    // The rows share these valid pieces and spoil one thing each. head stops right before the
    // member values, so a row can supply its own.
    const std::string head = Header() + Library() + Head();
    // Its last record is Ref(5), a type byte and four id bytes. The row with a null run past the
    // last member cuts off exactly these five bytes.
    const std::string values = Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(5));
    // Supplies the two arrays that values refers to, so nothing is left dangling in rows about
    // something else.
    const std::string arrays = Array(4, {1}) + Array(5, {2});
    // Twenty members naming one 1 MiB string: a 1 MiB stream asking for a
    // 20 MiB record once every member holds its own copy.
    std::string bomb = Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(20);
    // Every name is different, so the stream is not refused for a duplicate member before it gets
    // to the size check.
    for (int i = 0; i < 20; ++i) bomb += Str("m" + std::to_string(i));
    // Twenty type bytes for String, which need no extra type bytes, then the library id and the
    // first member's string inline.
    bomb += std::string(20, '\x01') + I32(2) + StrObj(3, std::string(1 << 20, 'x'));
    // The other 19 members cost five bytes each, 95 in all, while each asks for another full copy.
    // That makes 20 MiB against the limit of 16 MiB named in the expected reason.
    for (int i = 1; i < 20; ++i) bomb += Ref(3);
    bomb += End();

    // A string length has five groups of seven bits, more than an Int32 holds. FF FF FF FF 07 is
    // the largest positive Int32, so it is refused for the missing bytes; 80 80 80 80 10 would be
    // 2 to the power of 32, so its fifth byte is at fault.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // part of the reason given
    } cases[] = {
        {"empty", "", "empty stream"},
        {"no header first", Library() + Plain(), "does not start with a header"},
        {"major version 2", Header(1, 2) + Library() + Head() + values + arrays + End(), "version 2.0"},
        {"minor version 1", Header(1, 1, 1) + Library() + Head() + values + arrays + End(), "version 1.1"},
        {"a second header", Header() + Plain(), "second header"},
        {"bad record byte", Header() + U8(0x63) + End(), "invalid record type 99"},
        {"record type 19", Header() + U8(19) + End(), "invalid record type 19"},
        {"class record without types", Header() + U8(0x03) + End(), "not supported"},
        {"a method call", Header() + U8(21) + End(), "not supported"},
        {"a reference at top level", Header() + Ref(1) + End(), "outside a class record"},
        {"root id 0", Header(0) + Library() + Head() + values + arrays + End(), "root id 0"},
        {"object id 0", head + Vals(StrObj(0, "hi"), Ref(4), Ref(3), Ref(5)) + arrays + End(), "string id 0"},
        {"library id 0", Header() + Library(0) + Head(1, 0) + values + arrays + End(), "library id 0"},
        {"reference id -1", head + Vals(StrObj(3, "hi"), Ref(-1), Ref(3), Ref(5)) + arrays + End(), "id -1"},
        {"duplicate id", head + Vals(StrObj(1, "hi"), Ref(4), Ref(1), Ref(5)) + arrays + End(), "duplicate object id 1"},
        {"duplicate array id", head + values + Array(4, {1}) + Array(4, {2}) + End(), "duplicate object id 4"},
        {"duplicate library id", Header() + Library() + Library() + Head() + values + arrays + End(),
         "duplicate library id 2"},
        {"dangling reference", head + Vals(StrObj(3, "hi"), Ref(4), Ref(3), Ref(9)) + arrays + End(),
         "id 9, which never appears"},
        {"member referencing its own object", head + Vals(StrObj(3, "hi"), Ref(1), Ref(3), Ref(5)) + arrays + End(),
         "not an Int32 array"},
        {"string member naming an array", head + Vals(StrObj(3, "hi"), Ref(4), Ref(5), Ref(5)) + arrays + End(),
         "not a string"},
        {"root is a string", Header(3) + Library() + Head() + values + arrays + End(), "not a class record"},
        {"root never appears", Header(8) + Library() + Head() + values + arrays + End(), "root id 8 never appears"},
        {"library id never declared", Header() + Library() + Head(1, 7) + values + arrays + End(),
         "library id 7 was never declared"},
        {"library declared after the class", Header() + Head() + values + arrays + Library() + End(),
         "never declared"},
        {"huge array length, few bytes", head + values + U8(0x0F) + I32(4) + I32(0x7FFFFFFF) + U8(0x08) + I32(1),
         "ends before MessageEnd"},
        {"negative array length", head + values + U8(0x0F) + I32(4) + I32(-1) + U8(0x08) + End(),
         "negative array length"},
        {"array of Byte", head + values + U8(0x0F) + I32(4) + I32(1) + U8(0x02) + U8(7) + End(), "type 2"},
        {"array of unused primitive type 4", head + values + U8(0x0F) + I32(4) + I32(0) + U8(0x04) + End(),
         "invalid primitive type 4"},
        {"array of String primitive", head + values + U8(0x0F) + I32(4) + I32(0) + U8(18) + End(), "not allowed"},
        {"BinaryArray of rank 2", head + values + U8(0x07) + I32(4) + U8(0) + I32(2) + I32(1) + I32(1) + End(),
         "rank 2"},
        {"jagged BinaryArray", head + values + U8(0x07) + I32(4) + U8(1) + I32(1) + I32(1) + End(), "shape 1"},
        {"string length with high bits in the fifth byte",
         head + U8(0x06) + I32(3) + Hex("80 80 80 80 10") + std::string(16, 'a'), "fifth byte"},
        {"string length running past the end", head + U8(0x06) + I32(3) + Hex("FF FF FF FF 07") + "abc",
         "ends before MessageEnd"},
        {"overlong UTF-8", head + Vals(StrObj(3, "\xC0\x80"), Ref(4), Ref(3), Ref(5)) + arrays + End(), "UTF-8"},
        {"UTF-8 surrogate", head + Vals(StrObj(3, "\xED\xA0\x80"), Ref(4), Ref(3), Ref(5)) + arrays + End(), "UTF-8"},
        {"UTF-8 cut short", head + Vals(StrObj(3, "ab\xE6\xA9"), Ref(4), Ref(3), Ref(5)) + arrays + End(), "UTF-8"},
        {"UTF-8 above U+10FFFF", Header() + Library(2, "\xF4\x90\x80\x80") + Head() + values + arrays + End(), "UTF-8"},
        {"negative member count", Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(-1) + End(),
         "negative member count"},
        {"huge member count, few bytes", Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(1 << 30) + End(),
         "ends before MessageEnd"},
        {"duplicate member name",
         Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(2) + Str("a") + Str("a") + Hex("01 01") + I32(2) +
             Null() + Null() + End(),
         "duplicate member name 'a'"},
        {"member of binary type Object",
         Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(1) + Str("a") + U8(0x02) + I32(2) + Null() + End(),
         "binary type 2"},
        {"invalid binary type",
         Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(1) + Str("a") + U8(0x08) + I32(2) + Null() + End(),
         "invalid binary type 8"},
        {"Int64 member",
         Header() + Library() + U8(0x05) + I32(1) + Str("Rec") + I32(1) + Str("a") + Hex("00 09") + I32(2) + I32(0) +
             I32(0) + End(),
         "type 9"},
        {"Boolean holding 2", head + StrObj(3, "hi") + Ref(4) + I32(5) + U8(2) + Ref(3) + Ref(5) + arrays + End(),
         "holds 2"},
        {"null run of 0", head + NullRun256(0) + Ref(4) + Prims() + Ref(3) + Ref(5) + End(), "null run of 0"},
        {"null run over a primitive member", head + NullRun(3) + Prims() + Null() + Null() + End(), "null run of 3"},
        {"null run past the last member", head + values.substr(0, values.size() - 5) + NullRun(2) + arrays + End(),
         "null run of 2"},
        {"negative null run", head + NullRun(-1) + End(), "null run of -1"},
        {"array inline as a member value", head + StrObj(3, "hi") + Array(4, {1}) + End(), "does not fit member 'cells'"},
        {"string record in an array member", head + StrObj(3, "hi") + StrObj(4, "x") + End(), "does not fit"},
        {"ClassWithId naming a string", Header(5) + Library() + StrObj(3, "x") + WithId(5, 3) + End(),
         "metadata id 3"},
        {"ClassWithId naming a later class", Header() + Library() + WithId(1, 7) + End(), "metadata id 7"},
        {"bytes after MessageEnd", Plain() + U8(0x0B), "trailing bytes after MessageEnd"},
        {"shared string blown up by many references", bomb, "exceed 16 MiB"},
    };
    // Uses EXPECT throughout, so one failing row does not hide the rest.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadNrbf(c.bytes, &why)) << c.what;
        // Refusal alone is not enough: the reason must contain the given part, or a row could pass
        // because of some other mistake in its bytes.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": got \"" << why << "\"";
    }
}

}  // namespace
}  // namespace tumble
