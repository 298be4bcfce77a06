// Boards built from tile maps: where cells land, what each sprite builds,
// which registration of a cell wins, the load errors of a tile map, the
// cube atlas coordinates and the colouring of a hierarchy.
#include "support/level_fixture.h"

#include "game/board/ApplyColorToChildren.h"
#include "game/board/AtlasToCube.h"
#include "game/board/TilemapTo3D.h"
#include "game/registration.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/tilemap.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace tumble::testing {
namespace {

using Cell = std::tuple<float, float, float>;

// Tuples compare element by element, which gives std::set the ordering it needs. The comparison is
// exact on floats, so a key or tile even slightly off its expected position counts as a different
// cell.
Cell AsCell(Vec3 v) { return {v.x, v.y, v.z}; }

// A level whose level creator carries `tileMap` (fields of its TileMap) at `position`.
std::string BoardScene(const Json& tileMap, Vec3 position = {0, 0, 0}, Json extraChildren = Json::array()) {
    Json creator = {{"template", "level-creator"},
                    {"position", {position.x, position.y, position.z}},
                    {"overrides", {{"TileMap", tileMap}}}};
    // Json::array is spelled out because a bare brace list of pairs could be read as an object.
    // The creator goes in first, so it is child 0 of the root; the load-error test relies on that
    // index in its expected path.
    Json children = Json::array({creator});
    for (auto& c : extraChildren) children.push_back(c);
    Json scene = {{"objects", Json::array({{{"template", "level-root"}, {"children", children}}})}};
    return scene.dump();
}

class TilemapBoard : public LevelFixture {
protected:
    GameObject& Tiles() {
        GameObject* t = Find("Level/Level Creator/Tiles");
        EXPECT_NE(t, nullptr);
        return *t;
    }
    // The cells registered with the given flag. A cell registered as false still has an entry, so
    // it differs from a cell that is absent: the first shows up in Keys(false), the second in
    // neither set.
    std::set<Cell> Keys(bool value) {
        std::set<Cell> out;
        for (auto& [k, v] : Controller().allowedLocations)
            if (v == value) out.insert(AsCell(k));
        return out;
    }
    // World positions of the built tiles. Two tiles on the same spot collapse into one entry, so a
    // test that cares about duplicates must also check childCount.
    std::set<Cell> TilePositions() {
        std::set<Cell> out;
        for (GameObject* c : Tiles().transform().children()) out.insert(AsCell(c->transform().position()));
        return out;
    }
};

// One board and the keys it should give. Columns run along x and rows along z, with the last row
// lowest: {"ww", "w."} at the origin puts "w." at z = 0 and "ww" at z = 1.
struct KeyCase {
    const char* what;
    std::vector<std::string> rows;
    Vec2 origin;
    Vec3 position;
    std::vector<Vec3> keys;
};

TEST_F(TilemapBoard, EveryPaintedCellLandsOnItsOwnKeyBeforeAnyFrame) {
    // A key is cell plus origin plus board position, rounded to the lattice. With origin (1, 2)
    // and the board at (3, 0, -4), column 0 gives x = 1 + 3 = 4 and z = 2 - 4 = -2. In the last
    // case the blank bottom row still takes up z = 0, so the rows above it start at z = 1.
    const KeyCase cases[] = {
        {"unit board at the world origin", {"ww", "w."}, {0, 0}, {0, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
        {"negative cells", {"w w", " w "}, {-2, -1}, {0, 0, 0}, {{-1, 0, -1}, {-2, 0, 0}, {0, 0, 0}}},
        {"origin and board both offset", {"ww"}, {1, 2}, {3, 0, -4}, {{4, 0, -2}, {5, 0, -2}}},
        {"raised board a little off the lattice", {"w", "w"}, {0, 0}, {0.02f, 2, -0.03f}, {{0, 2, 0}, {0, 2, 1}}},
        {"one cell shifted to (3, 0, 7)", {"w"}, {0, 0}, {3, 0, 7}, {{3, 0, 7}}},
        {"ragged rows, blanks and an empty last row", {" w", "w", ".."}, {0, 0}, {0, 0, 0}, {{0, 0, 1}, {1, 0, 2}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameStatics();
        // No frame is run between this load and the checks below, so the keys and tiles must
        // already be there when loading returns.
        LoadSceneJson(BoardScene({{"rows", c.rows}, {"origin", {c.origin.x, c.origin.y}}}, c.position));
        std::set<Cell> want, tiles;
        for (Vec3 k : c.keys) {
            want.insert(AsCell(k));
            // A white tile's centre sits half a unit above its key. For the off-lattice board this
            // also requires the tile to follow the rounded key, not the raw board position.
            tiles.insert(AsCell(k + Vec3(0, 0.5f, 0)));
        }
        EXPECT_EQ(Keys(true), want);
        EXPECT_TRUE(Keys(false).empty());
        // The count catches a cell that built two tiles, which the position set below would merge
        // into one.
        EXPECT_EQ(Tiles().transform().childCount(), static_cast<int>(c.keys.size()));
        EXPECT_EQ(TilePositions(), tiles);
        auto* map = Find("Level/Level Creator")->GetComponent<TileMap>();
        EXPECT_FALSE(map->renderer().enabled);
    }
}

TEST_F(TilemapBoard, BoundsShrinkToThePaintedCells) {
    // The bottom row is y = 5, so "  w" is y = 6 with its cell at x = -1 + 2 = 1, and ".w.." is y
    // = 7 with its cell at x = 0. The maximum is exclusive: the highest cells, x = 1 and y = 7,
    // give 2 and 8.
    LoadSceneJson(BoardScene({{"rows", {"....", ".w..", "  w", "...."}}, {"origin", {-1, 5}}}));
    auto* map = Find("Level/Level Creator")->GetComponent<TileMap>();
    CellBounds b = map->cellBounds();
    EXPECT_EQ(b.min, Vec3Int(0, 6, 0));
    EXPECT_EQ(b.max, Vec3Int(2, 8, 1));
}

// Each sprite name picks its template and height; any other name logs
// "ERROR", builds nothing and keeps the cell's entry.
TEST_F(TilemapBoard, SpriteNamePicksTheTileAndUnknownNamesLogError) {
    Json legend = {{"w", "whiteBox"}, {"r", "redBox"}, {"b", "blueBox"},
                   {"g", "greenBox"}, {"y", "yellow100"}, {"x", "purpleBox"}};
    // One row holds each sprite once, so a tile's x tells which sprite built it.
    LoadSceneJson(BoardScene({{"rows", {"wrbgyx"}}, {"legend", legend}}));
    struct Want {
        float x;
        const char* tileName;  // null: no tile
        float height;
    };
    const Want wants[] = {{0, "White Tile", 0.5f}, {1, "Red Tile", 0.5f},      {2, "Blue Tile", 0.5f},
                          {3, "Green Tile", 0.5f}, {4, "Collapse Tile", 0.0f}, {5, nullptr, 0}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.x);
        // Checked for all six cells, including the unknown sprite at x = 5, which must stay
        // walkable although it has no tile.
        EXPECT_TRUE(Controller().Supports({w.x, 0, 0}));
        GameObject* found = nullptr;
        // Rounding x only finds the candidate; the exact position is compared further down, so a
        // slightly misplaced tile is found and then fails.
        for (GameObject* c : Tiles().transform().children())
            if (RoundHalfEven(c->transform().position().x) == static_cast<int>(w.x)) found = c;
        if (!w.tileName) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->name, w.tileName);
        EXPECT_EQ(found->transform().position(), Vec3(w.x, w.height, 0));
        EXPECT_EQ(found->transform().rotation(), Quat(1, 0, 0, 0));
        EXPECT_EQ(found->transform().childCount(), 0);
    }
    // Exactly one line, because only "purpleBox" has no template; a second one would mean a known
    // sprite was rejected too.
    EXPECT_EQ(std::count(engine.log.Lines().begin(), engine.log.Lines().end(), "ERROR"), 1);
}

// The main map registers first: a second map and an AddToAllowedLocations
// on its cells change nothing there, but add their own new cells.
TEST_F(TilemapBoard, FirstRegistrationOfACellWins) {
    Json blocker = {{"name", "Blocker"},
                    {"position", {0, 0, 0}},
                    {"components", Json::array({{{"type", "AddToAllowedLocations"}, {"walkable", false}}})}};
    LoadSceneJson(BoardScene({{"rows", {"ww"}}}, {0, 0, 0}, Json::array({blocker})));
    Frame();  // the blocker's first frame

    GameObject& pathTiles = engine.CreateObject("Path Tiles");
    GameObject& pathMap = engine.CreateObject("Path Map");
    auto& secret = pathMap.AddComponent<TileMap>();
    secret.rows = {"www"};
    secret.legend = {{"w", "whiteBox"}};
    auto* builder = Find("Level/Level Creator")->GetComponent<TilemapTo3D>();
    // The false flag is what the map's new cells are registered with, and the tiles go under the
    // object passed last. Rows and legend have to be set before this call, which reads them.
    builder->MapTilemap(secret, false, &pathTiles);

    // Cells 0 and 1 stay true although both the blocker and the second map offered false for cell
    // 0, and the second map did so for cell 1. Only x = 2 is new, so only it becomes false.
    EXPECT_EQ(Keys(true), (std::set<Cell>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(Keys(false), (std::set<Cell>{{2, 0, 0}}));
    // Losing the registration does not stop a tile from being built: all three cells get one here,
    // including the two already taken by the main map.
    EXPECT_EQ(pathTiles.transform().childCount(), 3);
    EXPECT_TRUE(pathTiles.transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(TilemapBoard, RowsThatDoNotFitTheLegendAreRefusedAtLoad) {
    struct Bad {
        Json tileMap;
        const char* says;
    };
    // Row and column in the message count from zero, so 'q' in the second row and second place is
    // "row 1, column 1". The last case shows that a legend given in the scene replaces the default
    // one, under which 'w' is known.
    const Bad cases[] = {
        {{{"rows", {"ww", "wq"}}}, "row 1, column 1: character 'q' is not in the legend"},
        {{{"rows", {"w"}}, {"legend", {{"ww", "whiteBox"}}}}, "legend key \"ww\" is not one character"},
        {{{"legend", {{"z", "whiteBox"}}}, {"rows", {"w"}}}, "character 'w' is not in the legend"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.says);
        try {
            ContentLoader::BuildScene(engine, Json::parse(BoardScene(c.tileMap)), "bad-board.json", 2);
            // Reached only when no exception was thrown. An exception of another type is not
            // caught here and fails the test through the framework.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            std::string what = e.what();
            // The path leads from the file name to the faulty component: object 0 is the level
            // root, and its child 0 is the creator.
            EXPECT_NE(what.find("bad-board.json: /objects/0/children/0/overrides/TileMap/"), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

class AtlasAndColour : public LevelFixture {
protected:
    // The base set-up has to run first; the empty scene then leaves the tests to create their own
    // objects or load another scene.
    void SetUp() override {
        LevelFixture::SetUp();
        LoadSceneJson(R"({"objects": []})");
    }
};

TEST_F(AtlasAndColour, AtlasCoordinatesFillTheFirst24VerticesOfTheOwnMesh) {
    // Six cells, three across and two up, with 0.001 between neighbours so they share no edge.
    // Cells do not always take four vertices in a row: 4 and 5 belong with 8 and 9, and 6 and 7
    // with 10 and 11.
    const Vec2 table[24] = {
        {0, 0},           {0.333f, 0},      {0, 0.333f},      {0.333f, 0.333f}, {0.334f, 0.333f}, {0.666f, 0.333f},
        {1, 0},           {0.667f, 0},      {0.334f, 0},      {0.666f, 0},      {1, 0.333f},      {0.667f, 0.333f},
        {0, 0.334f},      {0, 0.666f},      {0.333f, 0.666f}, {0.333f, 0.334f}, {0.334f, 0.334f}, {0.334f, 0.666f},
        {0.666f, 0.666f}, {0.666f, 0.334f}, {0.667f, 0.334f}, {0.667f, 0.666f}, {1, 0.666f},      {1, 0.334f},
    };
    struct Case {
        const char* mesh;
        int extraVertices;
    };
    for (Case c : {Case{"cube", 0}, Case{"cube", 2}, Case{"tile", 0}}) {
        SCOPED_TRACE(std::string(c.mesh) + " + " + std::to_string(c.extraVertices));
        GameObject& o = engine.CreateObject("Atlas Cube");
        auto& r = o.AddComponent<MeshRenderer>();
        r.meshName = c.mesh;
        for (int i = 0; i < c.extraVertices; ++i) {
            r.MutableMesh().positions.push_back({0, 0, 0});
            // The extra vertices start at 0.5 so that the (0, 0) expected of them later can only
            // come from the component writing it, not from a leftover value.
            r.MutableMesh().uv.push_back({0.5f, 0.5f});
        }
        o.AddComponent<AtlasToCube>();
        Frame();
        const Mesh& m = *r.mesh();
        ASSERT_EQ(m.uv.size(), 24u + static_cast<size_t>(c.extraVertices));
        for (size_t i = 0; i < 24; ++i) EXPECT_EQ(m.uv[i], table[i]) << "vertex " << i;
        for (size_t i = 24; i < m.uv.size(); ++i) EXPECT_EQ(m.uv[i], Vec2(0, 0)) << "vertex " << i;
    }
    // The built-in mesh that the others share is untouched.
    EXPECT_EQ(BuiltinMesh("cube")->uv[1], Vec2(1, 0));
}

TEST_F(AtlasAndColour, MeshWithFewerThan24VerticesIsLeftAsItIs) {
    GameObject& o = engine.CreateObject("Quad");
    auto& r = o.AddComponent<MeshRenderer>();
    r.meshName = "quad";
    o.AddComponent<AtlasToCube>();
    Frame();
    EXPECT_EQ(r.mesh()->uv, BuiltinMesh("quad")->uv);
    // Equal coordinates alone would not reveal a mesh that was rewritten with the same values; the
    // version has to match as well.
    EXPECT_EQ(r.mesh()->version, BuiltinMesh("quad")->version);
}

TEST_F(AtlasAndColour, ColourReachesEveryActiveMeshBelowButStars) {
    // The second colour also differs in alpha, so a SetColor that dropped alpha would fail.
    const Rgba start{1, 1, 1, 1}, first{0.2f, 0.4f, 0.6f, 1}, second{0.9f, 0.1f, 0.1f, 0.5f};
    Json scene = {{"objects", Json::array({{
        {"name", "Root"},
        {"components", Json::array({{{"type", "MeshRenderer"}}, {{"type", "ApplyColorToChildren"}, {"color", {0.2, 0.4, 0.6, 1}}}})},
        {"children", Json::array({
            {{"name", "A"}, {"components", Json::array({{{"type", "MeshRenderer"}}})},
             {"children", Json::array({{{"name", "Deep"}, {"components", Json::array({{{"type", "MeshRenderer"}}})}}})}},
            {{"name", "Star"}, {"tag", "Star"}, {"components", Json::array({{{"type", "MeshRenderer"}}})},
             {"children", Json::array({{{"name", "Under Star"}, {"components", Json::array({{{"type", "MeshRenderer"}}})}}})}},
            {{"name", "Hidden"}, {"active", false}, {"components", Json::array({{{"type", "MeshRenderer"}}})}},
        })},
    }})}};
    LoadSceneJson(scene.dump());
    auto colour = [&](const char* path) { return Find(path)->GetComponent<MeshRenderer>()->material.color; };
    struct Want {
        const char* path;
        Rgba afterCreate, afterSetColor;
    };
    // The star tag exempts only the object carrying it: "Under Star" is still coloured. The
    // inactive object keeps its starting colour both times.
    const Want wants[] = {{"Root", first, second},        {"Root/A", first, second},
                          {"Root/A/Deep", first, second}, {"Root/Star", start, start},
                          {"Root/Star/Under Star", first, second}, {"Root/Hidden", start, start}};
    for (const Want& w : wants) EXPECT_EQ(colour(w.path), w.afterCreate) << w.path;
    // No frame runs before the next check, so SetColor has to reach the children within the call
    // itself.
    Find("Root")->GetComponent<ApplyColorToChildren>()->SetColor(second);
    for (const Want& w : wants) EXPECT_EQ(colour(w.path), w.afterSetColor) << w.path;
}

}  // namespace
}  // namespace tumble::testing
