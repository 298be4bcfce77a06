#pragma once
// What a player would lose across a save and its load that the save record
// has no place for: collapsed tiles, used one-use buttons, which blocks each
// launch tube made (its quota), teleporters' arming and each switchable
// path's present state (a path switched twice in one move keeps only the
// first switch in its history), and of the cube its turn (the face it shows)
// whether its last move was a fall (which a rewind of a path looks at) and
// its four direction flags as play left them; and the bullets in flight with
// each spawner's time since its last shot, so the streams go on as they were;
// the colours bullets gave the goal and the spikes; the cell each fallen
// block left (the record knows only where it fell to); the player's steps
// with their launches (the record knows only the moves);
// and the walkable-cell map itself (a tile falling past the cube can take a
// cell's support on its way down, which nothing else remembers). It lives in a small text file of our own
// beside the save file, named after it with ".state" added, and names the
// save it belongs to by a digest of that file's bytes: a load reads it only
// when it sits beside that very save, so a save written by another program,
// or one whose sidecar was lost, loads from the record alone.
//
// Devices are listed in the level's object order, each with its cell, so a
// list that does not fit the level is told apart and left unused.

#include "platform/core/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tumble {

struct SaveSidecar {
    struct Tile {
        Vec3Int cell;
        bool fallen = false;
        int32_t moveWhenFell = 0;
        bool hasFall = false;  // where a fallen tile has got to, and its speed
        Vec3 at{0, 0, 0};
        Vec3 seen{0, 0, 0};  // where the physics world last saw it (a frame behind)
        Vec3 velocity{0, 0, 0};
    };
    struct Button {
        Vec3Int cell;
        bool used = false;
    };
    struct Pad {
        Vec3Int cell;
        bool allowTeleport = true;
    };
    struct Path {
        std::string name;
        bool enabled = false;
    };
    struct Bullet {
        Vec3 position{0, 0, 0};
        Vec3 seen{0, 0, 0};  // where the physics world last saw it (a frame behind)
        float heading = 0;  // degrees about the vertical
        int32_t colorIndex = 0;
    };
    struct Spawner {
        Vec3Int cell;
        float sinceShot = -1;  // game seconds since its last shot
    };
    struct Tube {
        Vec3Int cell;
        std::vector<int32_t> blocks;  // indexes into the record's block list
    };

    // A fallen block's way back: the record keeps only where it fell to.
    struct Fallen {
        int32_t block = 0;  // index into the record's block list
        Vec3 cellLeft{0, 0, 0};
        Vec3 eulers{0, 0, 0};
        int32_t colorIndex = 0;
    };

    uint64_t saveDigest = 0;
    Quat cubeRotation{1, 0, 0, 0};
    bool justFell = false;
    bool allowForward = true, allowBack = true, allowLeft = true, allowRight = true;
    std::vector<Tile> tiles;
    std::vector<Button> buttons;
    std::vector<Pad> pads;
    std::vector<Path> paths;
    std::vector<Tube> tubes;
    std::vector<Fallen> fallen;
    std::vector<Bullet> bullets;
    std::vector<Spawner> spawners;
    struct WalkableCell {
        Vec3Int key;
        bool supports = false;
    };
    std::vector<WalkableCell> walkable;
    struct Painted {
        Vec3Int cell;
        int32_t colorIndex = 0;
    };
    std::vector<Painted> painted;  // the goals, then the spikes
    // What the player did, step by step, as the redo and the hints know it:
    // a move letter and the launches (R) after it, or launches alone before
    // the first move, each with the move count once done. The record holds
    // the moves alone; without this a rewind past a launch made before the
    // save could not be redone. Empty in files written before it was kept.
    struct Step {
        std::string letters;
        int32_t count = 0;
    };
    std::vector<Step> timeline;
    bool hasWalkable = false;

    static std::string PathBeside(const std::string& saveFilePath) { return saveFilePath + ".state"; }
    // FNV-1a over the save file's bytes.
    static uint64_t Digest(const std::string& saveFileBytes);

    std::string Encode() const;
    // None (and why) for a text that is not a sidecar of this kind.
    static std::optional<SaveSidecar> Decode(const std::string& text, std::string* why = nullptr);
};

}  // namespace tumble
