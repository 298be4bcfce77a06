/*
 * Answers questions about a tile map straight from its text rows. Cell lookups go through CharAt,
 * which turns a cell into a row and a column; HasTile, GetSprite and Painted build on it. Bounds
 * are worked out from the rows on each call until CompressBounds stores a box, and later edits to
 * the rows do not change that box.
 */
#include "platform/render/tilemap.h"

#include "platform/scene/transform.h"

#include <algorithm>
#include <limits>

namespace tumble {

namespace {
// Tested before the legend is asked, so a legend entry for ' ' or '.' never produces a tile.
bool IsEmptyCell(char c) { return c == ' ' || c == '.'; }
}  // namespace

// With origin (-2, 3) and four rows, cell (0, 5) gives row 3 - (5 - 3) = 1 and column 0 + 2 = 2.
// The differences are taken in 64 bits so that a far-off cell cannot overflow. Rows may differ in
// length; a cell past the end of a short one is outside.
char TileMap::CharAt(Vec3Int cell) const {
    if (cell.z != 0 || rows.empty()) return '\0';
    int originX = RoundHalfEven(origin.x), originY = RoundHalfEven(origin.y);
    // The last row is y = origin.y; rows above it lie further forward.
    long long row = static_cast<long long>(rows.size()) - 1 - (static_cast<long long>(cell.y) - originY);
    long long column = static_cast<long long>(cell.x) - originX;
    if (row < 0 || row >= static_cast<long long>(rows.size())) return '\0';
    const std::string& text = rows[static_cast<size_t>(row)];
    if (column < 0 || column >= static_cast<long long>(text.size())) return '\0';
    return text[static_cast<size_t>(column)];
}

CellBounds TileMap::cellBounds() const {
    if (compressed_) return *compressed_;
    size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    Vec3Int lo(RoundHalfEven(origin.x), RoundHalfEven(origin.y), 0);
    return {lo, lo + Vec3Int(static_cast<int>(width), static_cast<int>(rows.size()), 1)};
}

CellBounds TileMap::Painted() const {
    CellBounds all = cellBounds();
    // The box starts inside out, so the first painted cell sets both corners. If none is found,
    // lo.x stays above hi.x and an empty box at the lower corner is returned.
    Vec3Int lo(std::numeric_limits<int>::max()), hi(std::numeric_limits<int>::min());
    for (int x = all.min.x; x < all.max.x; ++x)
        for (int y = all.min.y; y < all.max.y; ++y)
            if (HasTile({x, y, 0})) {
                lo = glm::min(lo, Vec3Int(x, y, 0));
                hi = glm::max(hi, Vec3Int(x + 1, y + 1, 1));
            }
    if (lo.x > hi.x) return {all.min, all.min};
    return {lo, hi};
}

// Painted searches inside the current bounds, so a second call can shrink the stored box but never
// grow it.
void TileMap::CompressBounds() { compressed_ = Painted(); }

bool TileMap::HasTile(Vec3Int cell) const {
    char c = CharAt(cell);
    return c != '\0' && !IsEmptyCell(c);
}

std::optional<Sprite> TileMap::GetSprite(Vec3Int cell) const {
    if (!HasTile(cell)) return std::nullopt;
    // A character the legend lacks is refused when the file loads; a map
    // built in code shows a nameless sprite there.
    auto it = legend.find(std::string(1, CharAt(cell)));
    return Sprite{it == legend.end() ? std::string() : it->second};
}

// The cell's y becomes depth and its z becomes height. Cell (2, 3, 0) of size (1, 0.2, 1) has its
// centre at (2, 0, 3) and its corner at (1.5, 0.1, 3.5) before the transform. The map's origin is
// not added, because cell coordinates already count from it.
Vec3 TileMap::CellToWorld(Vec3Int cell) const {
    Vec3 centre(static_cast<float>(cell.x) * cellSize.x, static_cast<float>(cell.z) * cellSize.y,
                static_cast<float>(cell.y) * cellSize.z);
    Vec3 corner = centre + Vec3(-0.5f * cellSize.x, 0.5f * cellSize.y, 0.5f * cellSize.z);
    return Vec3(transform().localToWorld() * glm::vec4(corner, 1.0f));
}

std::string TileMap::Problem() const {
    // Every cell becomes a tile object; a level's board is a few dozen cells across.
    size_t width = 0;
    for (const std::string& r : rows) width = std::max(width, r.size());
    if (rows.size() > kMaxSide || width > kMaxSide)
        return "the map is " + std::to_string(width) + " by " + std::to_string(rows.size()) + " cells, more than " +
               std::to_string(kMaxSide) + " by " + std::to_string(kMaxSide);
    // Length is counted in bytes, so a letter that UTF-8 writes in two bytes is refused as a key.
    for (auto& [key, name] : legend)
        if (key.size() != 1) return "legend key \"" + key + "\" is not one character";
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            char ch = rows[r][c];
            if (!IsEmptyCell(ch) && !legend.count(std::string(1, ch)))
                return "row " + std::to_string(r) + ", column " + std::to_string(c) + ": character '" +
                       std::string(1, ch) + "' is not in the legend";
        }
    return {};
}

}  // namespace tumble
