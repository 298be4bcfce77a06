// The colour carrier on the player and on other objects of a level.
#include "support/level_fixture.h"

#include "game/devices/ColorController.h"
#include "game/registration.h"
#include "platform/render/mesh_renderer.h"

namespace tumble::testing {
namespace {

class ColourCarrier : public LevelFixture {
protected:
    // Reads the colour from the renderer's material, so a test can tell a changed index from a
    // changed look. The object must have a MeshRenderer, as the pointer is not checked.
    static Rgba Shown(ColorController& c) { return c.gameObject().GetComponent<MeshRenderer>()->material.color; }
};

const char* kPainted = R"({"name": "Painted %", "position": [3, 1, 0], "components": [
    {"type": "MeshRenderer", "mesh": "cube", "color": [1, 1, 1, 1]},
    {"type": "ColorController", "thisColorIndex": 3}]})";

// Fills the single "%" with a letter, giving otherwise identical objects distinct names for Find.
std::string Painted(char n) {
    std::string s = kPainted;
    s.replace(s.find('%'), 1, 1, n);
    return s;
}

// Index 3 must replace the white in the mesh data with cyan. Both objects come from the same text,
// so turning A magenta with index 4 while B stays cyan shows that they share neither index nor
// material.
TEST_F(ColourCarrier, LevelDataIndexShowsFromTheFirstFrameAndEachObjectKeepsItsOwn) {
    LoadSceneJson(LevelScene({{0, 0, 0}}, "{}", Painted('A') + "," + Painted('B')));
    Frame();
    auto* a = Find("Painted A")->GetComponent<ColorController>();
    auto* b = Find("Painted B")->GetComponent<ColorController>();
    EXPECT_EQ(Shown(*a), (Rgba{0, 1, 1, 1}));
    a->SetColor(4);
    EXPECT_EQ(a->thisColorIndex, 4);
    EXPECT_EQ(Shown(*a), (Rgba{1, 0, 1, 1}));
    EXPECT_EQ(b->thisColorIndex, 3);
    EXPECT_EQ(Shown(*b), (Rgba{0, 1, 1, 1}));
}

// The values 5 and -1 lie just outside the indices 0 to 4. Starting from 2 rather than 0 means a
// fallback to the first colour would show up as a change.
TEST_F(ColourCarrier, IndexOutsideThePaletteChangesNothing) {
    LoadSceneJson(LevelScene({{0, 0, 0}}, R"({"playerSpawnColorIndex": 2})"));
    Frame();
    ColorController& player = *PlayerScript::playerColorCon;
    for (int bad : {5, -1}) {
        SCOPED_TRACE(bad);
        player.SetColor(bad);
        EXPECT_EQ(player.thisColorIndex, 2);
        EXPECT_EQ(Shown(player), ColorController::colors[2]);
    }
}

// A bullet is coloured by its spawner in the step that creates it.
TEST_F(ColourCarrier, BulletColouredBeforeItsFirstFrameShowsTheColourAtOnce) {
    LoadSceneJson(LevelScene({{0, 0, 0}}));
    Frame();
    const Template& bullet = ContentLoader::BuildTemplate(engine, Json::parse(R"({"name": "Bullet", "tag": "Bullet",
        "components": [{"type": "MeshRenderer", "mesh": "cube"}, {"type": "ColorController"}]})"),
                                                          "test-bullet", "test-bullet.json");
    // No frame runs between this call and the checks, so SetColor has to reach the renderer by
    // itself. The template gives no index, so the red and the 1 can only come from that call.
    GameObject& b = engine.Instantiate(bullet, {0, 1, 2}, Quat(1, 0, 0, 0));
    auto* carrier = b.GetComponent<ColorController>();
    carrier->SetColor(1);
    EXPECT_EQ(Shown(*carrier), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(carrier->thisColorIndex, 1);
}

}  // namespace
}  // namespace tumble::testing
