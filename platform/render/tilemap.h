#pragma once
// A flat tile map laid on the horizontal board, authored as text.
//
// In files: "rows" are strings, the first row farthest forward (+z), each
// character one cell read left (-x) to right (+x); "legend" maps a
// character to a sprite name; ' ' and '.' are empty cells. "origin" is the
// cell (x, y) of the first character of the last row (whole numbers), and
// "cellSize" the world size of a cell along x, its thickness along y, and
// its depth along z. A row character missing from the legend, or a legend
// key that is not one character, is a load error.
//
// Cells are (x, y, 0): map x runs along the object's x axis, map y along
// its z axis. The centre of cell (x, y) sits at (x * size.x, 0, y * size.z)
// in the object's frame, so a map on an unturned object at (a, b, c) with
// unit cells centres cell (x, y) on (a + x, b, c + y). A cell's z, unused
// by the rows, would stack layers upward by the thickness.

#include "platform/core/math.h"
#include "platform/scene/component.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tumble {

// What a painted cell shows; the game chooses tiles by the name.
struct Sprite {
    std::string name;
};

// A box of cells, min inclusive, max exclusive.
struct CellBounds {
    Vec3Int min{0, 0, 0};
    Vec3Int max{0, 0, 0};
};

// Draws the flat map; the board builders hide it and draw tiles instead.
struct TileMapRenderer {
    bool enabled = true;
};

class TileMap : public ComponentOf<TileMap> {
public:
    std::vector<std::string> rows;
    std::map<std::string, std::string> legend;
    Vec2 origin{0, 0};
    Vec3 cellSize{1, 1, 1};

    // The rectangle the rows span until CompressBounds shrinks it to the
    // smallest box that holds every painted cell (empty when none is).
    CellBounds cellBounds() const;
    void CompressBounds();

    bool HasTile(Vec3Int cell) const;
    // Empty where the cell holds no tile.
    std::optional<Sprite> GetSprite(Vec3Int cell) const;
    // The cell's origin corner in world space: its left (-x), forward (+z)
    // corner, where its character begins as written, on its upper face
    // (half the thickness above the centre), through the object's transform.
    Vec3 CellToWorld(Vec3Int cell) const;

    TileMapRenderer& renderer() { return renderer_; }
    const TileMapRenderer& renderer() const { return renderer_; }

    // Why the authored rows and legend do not fit together, or the map is
    // larger than kMaxSide cells either way; empty if they fit.
    std::string Problem() const;
    static constexpr size_t kMaxSide = 128;

private:
    // The character at a cell, or '\0' outside the rows.
    char CharAt(Vec3Int cell) const;
    CellBounds Painted() const;

    std::optional<CellBounds> compressed_;
    TileMapRenderer renderer_;
};

}  // namespace tumble
