// Colour glyphs: every shipped template with a colour carrier shows the
// carrier's index as its renderer's glyph, from level data and after each
// SetColor, and the "Colour Glyphs" setting turns them all off and on.
#include "support/level_fixture.h"

#include "game/devices/ColorController.h"
#include "game/devices/ColourGlyphs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"

#include <map>
#include <set>

namespace tumble::testing {
namespace {

class ColourGlyphs : public LevelFixture {
protected:
    // One copy of every shipped template that holds a colour carrier (the
    // player's is the level's own), apart and behind the level (bullets
    // die far out), with the carriers of each copy by template name.
    std::map<std::string, std::vector<ColorController*>> PlaceCarrierTemplates() {
        std::map<std::string, std::vector<ColorController*>> out;
        int k = 0;
        for (const auto& [name, t] : engine.templates) {
            if (name == "player") continue;
            bool carries = false;
            for (const auto& o : t->objects) carries = carries || o->GetComponent<ColorController>();
            if (!carries) continue;
            Vec3 at(static_cast<float>(-12 + 3 * (k % 9)), 0, static_cast<float>(-6 - 3 * (k / 9)));
            ++k;
            GameObject& copy = engine.Instantiate(*t, at, Quat(1, 0, 0, 0));
            out[name] = copy.GetComponentsInChildren<ColorController>(true);
        }
        return out;
    }
    static int GlyphOf(ColorController& c) {
        auto* r = c.gameObject().GetComponent<MeshRenderer>();
        return r ? r->glyph : -2;
    }
};

TEST_F(ColourGlyphs, EveryCarrierShowsItsIndexFromLevelDataAndAfterEachChange) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2), R"({"playerSpawnColorIndex": 3})"));
    auto carriers = PlaceCarrierTemplates();
    std::set<std::string> found;
    for (const auto& entry : carriers) found.insert(entry.first);
    for (const char* kind : {"moveable-box", "prism-block", "goal-block", "spike", "gate-black", "gate-red", "gate-green",
                             "gate-cyan", "gate-magenta", "paint-pad-black", "paint-pad-red", "paint-pad-green",
                             "paint-pad-cyan", "paint-pad-magenta", "bullet", "floor-button-color-one-use"})
        EXPECT_TRUE(found.count(kind)) << kind << " has no colour carrier";
    Frame();
    Frame();
    ASSERT_TRUE(PlayerScript::playerColorCon);
    carriers["player"] = {PlayerScript::playerColorCon};
    for (auto& [name, list] : carriers)
        for (ColorController* c : list) {
            SCOPED_TRACE(name + "/" + c->gameObject().name);
            ASSERT_TRUE(c->gameObject().GetComponent<MeshRenderer>()) << "no renderer beside the carrier";
            EXPECT_EQ(GlyphOf(*c), c->thisColorIndex);
            for (int i : {4, 0, 2, 1, 3}) {
                c->SetColor(i);
                EXPECT_EQ(GlyphOf(*c), i);
            }
            c->SetColor(5);
            EXPECT_EQ(GlyphOf(*c), 3) << "an index outside the palette changes nothing";
        }
}

// The spawner colours its bullet in the step that creates it, before the
// bullet's first frame.
TEST_F(ColourGlyphs, BulletColouredBeforeItsFirstFrame) {
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2)));
    Frame();
    GameObject& b = engine.Instantiate(*engine.templates.at("bullet"), {20, 1, 20}, Quat(1, 0, 0, 0));
    auto* carrier = b.GetComponent<ColorController>();
    carrier->SetColor(4);
    EXPECT_EQ(GlyphOf(*carrier), 4);
}

TEST_F(ColourGlyphs, SettingOffShowsNoneUntilTurnedOnOrClearedWithAllProgress) {
    SettingsStore& s = engine.extras();
    EXPECT_TRUE(ColourGlyphsShown(s)) << "on for a new player";
    s.SetInt(kColourGlyphsKey, 0);
    LoadSceneJson(LevelScene(Floor(0, 2, 0, 2), R"({"playerSpawnColorIndex": 2})"));
    auto carriers = PlaceCarrierTemplates();
    Frame();
    Frame();
    carriers["player"] = {PlayerScript::playerColorCon};
    auto all = [&](auto check) {
        for (auto& [name, list] : carriers)
            for (ColorController* c : list) {
                SCOPED_TRACE(name + "/" + c->gameObject().name);
                check(*c);
            }
    };
    all([](ColorController& c) {
        EXPECT_EQ(GlyphOf(c), -1);
        c.SetColor(1);
        EXPECT_EQ(GlyphOf(c), -1);
    });

    s.SetInt(kColourGlyphsKey, 1);
    RefreshColourGlyphs(engine);
    all([](ColorController& c) { EXPECT_EQ(GlyphOf(c), 1); });

    s.SetInt(kColourGlyphsKey, 0);
    RefreshColourGlyphs(engine);
    all([](ColorController& c) { EXPECT_EQ(GlyphOf(c), -1); });

    // The setting is ours: the rules' store never sees it.
    EXPECT_FALSE(engine.settings().HasKey(kColourGlyphsKey));
    // Clearing all progress empties the extras store too: glyphs are shown again.
    s.DeleteAll();
    RefreshColourGlyphs(engine);
    all([](ColorController& c) { EXPECT_EQ(GlyphOf(c), 1); });
}

// A setting an earlier build left among the rules' keys moves to the extras.
TEST(ColourGlyphsSetting, MovesOutOfTheRulesStore) {
    struct Case {
        int rules;   // -1: no key
        int extras;  // -1: no key
        int expected;
    };
    for (Case c : {Case{0, -1, 0}, Case{1, -1, 1}, Case{0, 1, 1}, Case{-1, 0, 0}, Case{-1, -1, -1}}) {
        SCOPED_TRACE(std::to_string(c.rules) + " " + std::to_string(c.extras));
        SettingsStore rules, extras;
        rules.SetInt("Quality", 2);
        if (c.rules >= 0) rules.SetInt(kColourGlyphsKey, c.rules);
        if (c.extras >= 0) extras.SetInt(kColourGlyphsKey, c.extras);
        MoveColourGlyphsSettingToExtras(rules, extras);
        EXPECT_FALSE(rules.HasKey(kColourGlyphsKey));
        EXPECT_EQ(rules.GetInt("Quality"), 2);
        EXPECT_EQ(extras.HasKey(kColourGlyphsKey) ? extras.GetInt(kColourGlyphsKey) : -1, c.expected);
    }
}

}  // namespace
}  // namespace tumble::testing
