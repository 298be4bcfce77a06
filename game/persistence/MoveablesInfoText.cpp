/*
 * Turns the blocks and switchable paths of a save into compact text and back. Both readers cut the
 * text at nested separators with Split and convert the pieces with strict number parsers. They
 * fill a local list and hand it over only after the last piece has parsed, so a failure leaves the
 * caller's list empty and puts the reason in why, if given. The writers place separators so that
 * the readers meet no unexpected empty piece.
 */
#include "game/persistence/MoveablesInfoText.h"

#include "game/level/NumberText.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace tumble {

namespace {

// Gives one piece more than there are separators, keeping empty ones: "a,,b" cut at ',' gives "a",
// "" and "b", and an empty text gives one empty piece. The pieces are views into s, so the text
// behind it must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Takes the whole piece or fails: "12x" stops before the end and a value beyond 32 bits sets ec.
// As out may already be written when trailing characters cause the failure, callers drop it on
// false.
bool Int(std::string_view s, int32_t& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A number in general notation: an optional minus, digits, an optional
// fraction, an optional exponent. Nothing else (no spaces, no "nan").
bool Number(std::string_view s, float& out) {
    if (s.empty() || s.size() > 40) return false;
    // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal, so the characters
    // are screened first.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
    // strtod needs a terminated string, which a view into the middle of the text is not.
    std::string copy(s);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // Overflow such as "1e400" comes back infinite and is refused. Up to 1e7 a float still holds
    // each whole number exactly, so cell coordinates survive the narrowing below.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v) || std::abs(v) > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool Fail(std::string* why, const std::string& what) {
    if (why) *why = what;
    return false;
}

}  // namespace

std::string MoveablesInfoText::Write(const std::vector<BlockEntryText>& blocks) {
    std::string out;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BlockEntryText& b = blocks[i];
        out += b.kind == 1 ? "1," : "0,";
        out += FormatGeneral(b.position.x) + "_" + FormatGeneral(b.position.y) + "_" + FormatGeneral(b.position.z) + ",";
        out += std::to_string(b.angle) + ",";
        out += b.isFall ? "1," : "0,";
        out += std::to_string(b.colorIndex) + "," + std::to_string(b.moveCountAtSpawnTime);
        // The ':' is written only when items follow, because Read would take the empty piece after
        // a bare ':' as a bad history item.
        if (!b.history.empty()) {
            out += ":";
            for (size_t k = 0; k < b.history.size(); ++k) {
                const BlockHistoryText& h = b.history[k];
                if (k) out += "&";
                out += std::to_string(h.move) + "," + std::to_string(h.direction) + "," + std::to_string(h.colorIndex) + "," +
                       std::to_string(h.yRotation) + "," + std::to_string(h.height);
            }
        }
        // No ';' after the last block: Read would see an empty entry there and refuse it for
        // lacking six fields.
        if (i + 1 < blocks.size()) out += ";";
    }
    return out;
}

bool MoveablesInfoText::Read(const std::string& text, std::vector<BlockEntryText>& out, std::string* why) {
    out.clear();
    // No blocks is a valid state. Without this return, Split would give one empty entry and the
    // read would fail.
    if (text.empty()) return true;
    std::vector<BlockEntryText> blocks;
    auto entries = Split(text, ';');
    if (entries.size() > 10000) return Fail(why, "too many blocks");
    for (size_t e = 0; e < entries.size(); ++e) {
        std::string where = "block " + std::to_string(e) + ": ";
        auto headAndHistory = Split(entries[e], ':');
        if (headAndHistory.size() > 2) return Fail(why, where + "more than one ':'");
        auto f = Split(headAndHistory[0], ',');
        if (f.size() != 6) return Fail(why, where + "expected six fields");
        BlockEntryText b;
        int32_t kind = 0;
        if (!Int(f[0], kind)) return Fail(why, where + "bad kind");
        b.kind = kind == 1 ? 1 : 0;
        auto p = Split(f[1], '_');
        if (p.size() != 3 || !Number(p[0], b.position.x) || !Number(p[1], b.position.y) || !Number(p[2], b.position.z))
            return Fail(why, where + "bad position");
        int32_t fall = 0;
        if (!Int(f[2], b.angle) || !Int(f[3], fall) || !Int(f[4], b.colorIndex) || !Int(f[5], b.moveCountAtSpawnTime))
            return Fail(why, where + "bad number");
        // Any integer other than 1 reads as not falling, so "2" is accepted as false.
        b.isFall = fall == 1;
        if (headAndHistory.size() == 2) {
            for (std::string_view item : Split(headAndHistory[1], '&')) {
                auto g = Split(item, ',');
                BlockHistoryText h{};
                if (g.size() != 5 || !Int(g[0], h.move) || !Int(g[1], h.direction) || !Int(g[2], h.colorIndex) ||
                    !Int(g[3], h.yRotation) || !Int(g[4], h.height))
                    return Fail(why, where + "bad history item");
                b.history.push_back(h);
            }
        }
        blocks.push_back(std::move(b));
    }
    out = std::move(blocks);
    return true;
}

std::string PathHistoriesText::WritePart(const PathHistoryText& path) {
    std::string out = path.name + ":";
    for (size_t i = 0; i < path.entries.size(); ++i) {
        if (i) out += ";";
        out += std::to_string(path.entries[i].first) + "," + (path.entries[i].second ? "t" : "f");
    }
    // The closing '&' lets parts be joined by plain appending: a path "a" with moves 3 on and 7
    // off gives "a:3,t;7,f&".
    return out + "&";
}

bool PathHistoriesText::Read(const std::string& text, std::vector<PathHistoryText>& out, std::string* why) {
    out.clear();
    std::vector<PathHistoryText> paths;
    auto parts = Split(text, '&');
    // The text ends with "&", so the last piece is empty.
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Only the last piece may be empty. An empty one earlier, as in "a:&&b:&", falls through
        // and fails for want of a ':'.
        if (part.empty() && i + 1 == parts.size()) break;
        size_t colon = part.find(':');
        if (colon == std::string_view::npos) return Fail(why, "path part " + std::to_string(i) + " has no ':'");
        PathHistoryText p;
        p.name = std::string(part.substr(0, colon));
        std::string_view rest = part.substr(colon + 1);
        // A path without entries is written as "name:", and splitting its empty rest would yield
        // one bad entry.
        if (!rest.empty()) {
            for (std::string_view entry : Split(rest, ';')) {
                auto kv = Split(entry, ',');
                int32_t move = 0;
                if (kv.size() != 2 || !Int(kv[0], move)) return Fail(why, "path " + p.name + ": bad entry");
                p.entries.emplace_back(move, kv[1] == "t");
            }
        }
        paths.push_back(std::move(p));
    }
    out = std::move(paths);
    return true;
}

}  // namespace tumble
