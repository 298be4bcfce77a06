// Registration of cells in the walkable-cell map, and what the cube makes of them.
#include "support/level_fixture.h"

#include "game/registration.h"

namespace tumble::testing {
namespace {

class WalkableMap : public LevelFixture {};

std::string Marker(const std::string& name, Vec3 at, bool walkable, float yOffset = 0) {
    return "{\"name\": \"" + name + "\", \"position\": [" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + "], \"components\": [{\"type\": \"AddToAllowedLocations\", \"walkable\": " +
           (walkable ? "true" : "false") + ", \"yOffset\": " + std::to_string(yOffset) + "}]}";
}

// The cube starts on the tile at key (0, 0, 0); the markers, in scene order,
// register a cell in front of it.
TEST_F(WalkableMap, FirstRegistrationOfACellWins) {
    struct Case {
        const char* what;
        std::vector<Vec3Int> tiles;
        std::string markers;
        Vec3 key;
        bool value;
        bool supportsTheMove;  // (0, 0, 1) holds true
    };
    const Vec3 front{0, 0, 1};
    const Case cases[] = {
        {"true, then false", {{0, 0, 0}}, Marker("A", front, true) + "," + Marker("B", front, false), front, true, true},
        {"false, then true", {{0, 0, 0}}, Marker("A", front, false) + "," + Marker("B", front, true), front, false, false},
        {"false alone", {{0, 0, 0}}, Marker("A", front, false), front, false, false},
        {"a tile, then false", {{0, 0, 0}, {0, 0, 1}}, Marker("A", front, false), front, true, true},
        {"rounded to the cell", {{0, 0, 0}}, Marker("A", {0.4f, -0.3f, 1.45f}, true), front, true, true},
        {"offset down to the cell", {{0, 0, 0}}, Marker("A", {0, 0.6f, 1}, true, -0.6f), front, true, true},
        {"no offset: the cell above", {{0, 0, 0}}, Marker("A", {0, 0.6f, 1}, true), {0, 1, 1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameStatics();
        LoadSceneJson(LevelScene(c.tiles, "{}", c.markers));
        Frame();
        const auto& map = Controller().allowedLocations;
        auto it = map.find(c.key);
        ASSERT_NE(it, map.end());
        EXPECT_EQ(it->second, c.value);
        EXPECT_EQ(map.size(), 2u);  // the start cell and the one registered

        // A registered false and a missing key both leave the cube without
        // support; looking adds no entry.
        Play("W");
        EXPECT_EQ(PlayerCell(), c.supportsTheMove ? Vec3Int(0, 1, 1) : Vec3Int(0, 1, 0));
        EXPECT_EQ(PlayerScript::moveCount, c.supportsTheMove ? 1 : 0);
        EXPECT_EQ(map.size(), 2u);
    }
}

}  // namespace
}  // namespace tumble::testing
