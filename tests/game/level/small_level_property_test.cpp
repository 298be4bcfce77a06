// The rewind, redo, save and load round trips of the shipped-level sweep, on
// small levels made from a seed: a 4x4 to 6x6 floor with holes, a goal in a
// hole, and a few devices (blocks, buttons of every kind wired to one of one or
// two spans over holes, paint pads, spikes, gates, obstacles, collapsing tiles, a pair of
// teleporters, a launch tube, prisms, spinners) and in a third of them a gun
// firing along a row. Devices meet here in ways no shipped level
// puts them. TUMBLE_SMALL_LEVELS (levels), TUMBLE_REWIND_ROUNDS (rounds on
// each) and TUMBLE_REWIND_SEED (the first seed) widen the sweep.
#include "game/registration.h"
#include "support/rest_property.h"
#include "support/rest_state.h"
#include "support/sanitizer_build.h"

#include <cstdlib>
#include <random>
#include <set>

namespace tumble::testing {
namespace {

struct SmallLevel {
    std::string json;
    bool tubes = false;
    bool gun = false;
};

const char* const kColours[] = {"black", "red", "green", "cyan", "magenta"};
const float kRgb[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 0, 1}};

Json Coloured(int colour, const char* prefix = "") {
    const float* c = kRgb[colour];
    return {{std::string(prefix) + "ColorController", {{"thisColorIndex", colour}}},
            {std::string(prefix) + "MeshRenderer", {{"color", {c[0], c[1], c[2], 1}}}}};
}

Json At(const std::string& templateName, float x, float y, float z, Json overrides = Json::object()) {
    Json o = {{"template", templateName}, {"position", {x, y, z}}};
    if (!overrides.empty()) o["overrides"] = std::move(overrides);
    return o;
}

// Every cell of the map holds at most one thing: the spawn, a device, the
// goal or a span, so no two devices fight over a cell in ways a level
// designer would never build.
SmallLevel MakeLevel(uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const int w = 4 + pick(3), d = 4 + pick(3);
    std::vector<std::string> rows(static_cast<size_t>(d), std::string(static_cast<size_t>(w), 'w'));
    auto cellChar = [&](int x, int z) -> char& { return rows[static_cast<size_t>(d - 1 - z)][static_cast<size_t>(x)]; };
    for (int z = 0; z < d; ++z)
        for (int x = 0; x < w; ++x)
            if (pick(100) < 15) cellChar(x, z) = '.';
    const int sx = pick(w), sz = pick(d);
    cellChar(sx, sz) = 'w';
    std::set<std::pair<int, int>> used{{sx, sz}};
    auto freeCell = [&](bool floor, int& x, int& z) {
        for (int tries = 0; tries < 200; ++tries) {
            x = pick(w);
            z = pick(d);
            if (used.count({x, z}) || (cellChar(x, z) == 'w') != floor) continue;
            used.insert({x, z});
            return true;
        }
        return false;
    };
    Json children = Json::array();
    int x, z;
    // The goal stands in a hole, or just beyond the far edge.
    if (freeCell(false, x, z))
        children.push_back(At("goal-block", static_cast<float>(x), 0, static_cast<float>(z)));
    else
        children.push_back(At("goal-block", static_cast<float>(pick(w)), 0, static_cast<float>(d)));
    // A span over a hole for the buttons, and sometimes a second one.
    int spans = 0;
    for (int k = 0, wanted = pick(3) == 0 ? 2 : 1; k < wanted && freeCell(false, x, z); ++k) {
        ++spans;
        Json tileMap = {{"rows", Json::array({"w"})}, {"origin", Json::array({x, z})}};
        Json over = {{"TileMap", tileMap}, {"PathMapTo3D", {{"startEnabled", pick(2) == 0}}}};
        children.push_back({{"template", "switchable-path"}, {"name", k == 0 ? "Span" : "Span 2"}, {"overrides", over}});
    }
    const bool span = spans > 0;
    bool tubes = false;
    const int devices = 2 + pick(4);
    for (int i = 0; i < devices; ++i) {
        int kind = pick(span ? 13 : 12);
        if (!span && kind >= 10) ++kind;  // 10 is the button, which needs the span
        if (kind == 9) {  // collapsing tile
            if (freeCell(true, x, z)) cellChar(x, z) = 'y';
            continue;
        }
        if (!freeCell(true, x, z)) break;
        const float fx = static_cast<float>(x), fz = static_cast<float>(z);
        const int colour = pick(5);
        switch (kind) {
        case 0: children.push_back(At("moveable-box", fx, 1, fz, pick(2) ? Coloured(colour, "Body:") : Json::object())); break;
        case 1: children.push_back(At(std::string("paint-pad-") + kColours[colour], fx, 0.5f, fz)); break;
        case 2: children.push_back(At("spike", fx, 1, fz, Coloured(colour))); break;
        case 3: children.push_back(At(std::string("gate-") + kColours[colour], fx, 1, fz)); break;
        case 4: children.push_back(At("obstacle", fx, 1, fz)); break;
        case 5:
        case 6: {  // a pair of teleporters, or one carrying one way
            int x2, z2;
            if (!freeCell(true, x2, z2)) break;
            const bool oneWay = kind == 6;
            const std::string a = "Pad " + std::to_string(i) + "a", b = "Pad " + std::to_string(i) + "b";
            Json ta = At(oneWay ? "one-way-teleporter" : "teleporter", fx, 0.5f, fz, {{"TeleportScript", {{"targetTeleport", "Level/" + b}}}});
            ta["name"] = a;
            Json tb = At("teleporter", static_cast<float>(x2), 0.5f, static_cast<float>(z2),
                         {{"TeleportScript", {{"targetTeleport", "Level/" + a}}}});
            tb["name"] = b;
            children.push_back(ta);
            children.push_back(tb);
            break;
        }
        case 7:
        case 8: {  // a tube behind the near edge throwing onto this cell
            tubes = true;
            children.push_back(At("launch-tube", fx, 1, -2,
                                  {{"TubeScript", {{"targetPos", {x, 1, z}}, {"maxNumberOfObjectsInGame", 1 + pick(2)}}}}));
            used.erase({x, z});  // the landing cell stays free for the cube
            break;
        }
        case 11: children.push_back(At("prism-block", fx, 1, fz, Coloured(colour, "Body:"))); break;
        case 12: children.push_back(At("spinner", fx, 1, fz, {{"SpinnerScript", {{"isClockwise", pick(2) == 0}}}})); break;
        default: {  // a button wired to the span
            const char* const buttons[] = {"floor-button-toggle", "floor-button-hold", "floor-button-activate",
                                           "floor-button-deactivate", "floor-button-color-one-use"};
            const int b = pick(5);
            Json over = {{"ButtonScript", {{"pathBlueprint", spans > 1 && pick(2) ? "Level/Span 2" : "Level/Span"}}}};
            if (b == 4) over.update(Coloured(colour, "Plate:"));
            children.push_back(At(buttons[b], fx, 0.5f, fz, over));
        }
        }
    }
    // A third of the levels have a gun at one end of a row firing along it
    // (coloured bullets repaint what they hit; prisms turn them), and a wall
    // that stops them at the other end.
    const bool gun = pick(3) == 0;
    if (gun) {
        const int row = pick(d), colour = 1 + pick(4);
        const bool fromLeft = pick(2) == 0;
        const float gunX = fromLeft ? -1.0f : static_cast<float>(w), wallX = fromLeft ? static_cast<float>(w) : -1.0f;
        const float* c = kRgb[colour];
        Json spawner = At("bullet-spawner", gunX, 1, static_cast<float>(row),
                      {{"BulletSpawnerScript", {{"colorToFireIndex", colour}, {"bulletsPerSecond", 15}}},
                       {"Barrel:MeshRenderer", {{"color", {c[0], c[1], c[2], 1}}}}});
        spawner["rotation"] = {0, fromLeft ? 90 : 270, 0};
        Json wall = At("bullet-proof-wall", wallX, 1, static_cast<float>(row));
        wall["rotation"] = {0, 90, 0};
        children.push_back(spawner);
        children.push_back(wall);
    }
    Json creator = {{"template", "level-creator"}, {"overrides", {{"TileMap", {{"rows", rows}}}}}};
    children.insert(children.begin(), creator);
    Json root = {{"template", "level-root"},
                 {"overrides", {{"GameController:GameController", {{"spawnPos", Json::array({sx, 1, sz})}}}}},
                 {"children", children}};
    Json scene = {{"name", "Small " + std::to_string(seed)}, {"objects", Json::array({root})}};
    return {scene.dump(), tubes, gun};
}

class SmallLevelProperty : public RestPropertyFixture {
protected:
    void Reload() override {
        ResetGameStatics();
        LoadSceneJson(level_.json);
    }
    bool HasTubes() override { return level_.tubes; }
    Json Snapshot() override { return level_.gun ? WithoutBulletPaint(RestState(engine)) : RestState(engine); }
    bool QuickMatchesSettled() override { return !level_.gun; }
    std::string Where() override { return "small level " + std::to_string(seed_); }

    static int Faults() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

    uint32_t seed_ = 0;
    SmallLevel level_;
};

TEST_F(SmallLevelProperty, RewindRedoSaveAndLoadGiveBackTheLevelAtRestAndQuickPlayEndsAsSettledPlay) {
    const char* levelsEnv = std::getenv("TUMBLE_SMALL_LEVELS");
    const char* roundsEnv = std::getenv("TUMBLE_REWIND_ROUNDS");
    const char* seedEnv = std::getenv("TUMBLE_REWIND_SEED");
    const int levels = levelsEnv ? std::max(1, std::atoi(levelsEnv)) : kSanitizerBuild ? 4 : 20;
    const int rounds = roundsEnv ? std::max(1, std::atoi(roundsEnv)) : 1;
    const uint32_t first = seedEnv ? static_cast<uint32_t>(std::atoi(seedEnv)) : 1u;
    for (int i = 0; i < levels; ++i) {
        seed_ = first + static_cast<uint32_t>(i);
        level_ = MakeLevel(seed_);
        Random random(seed_);
        const int faultsBefore = Faults();
        for (int round = 0; round < rounds && Faults() == faultsBefore; ++round) Round(random, 24);
        if (Faults() != faultsBefore) ADD_FAILURE() << Where() << " is " << level_.json;
    }
}

}  // namespace
}  // namespace tumble::testing
