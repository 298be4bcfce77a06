#pragma once
// A level running headless for tests: the real content folder, the game's
// types, a fresh temporary data folder, the fixed 1/60 s frame, scripted
// input. Scenes come from the shipped build list, from a JSON text, or from
// a file under tests/fixtures/.

#include "game/level/GameController.h"
#include "game/player/PlayerScript.h"
#include "platform/data/content_loader.h"
#include "platform/input/scripted_input.h"
#include "platform/scene/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tumble::testing {

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the shipped scene at a build index.
    void LoadBuildIndex(int index);
    // Builds a scene from JSON text (objects may use every shipped template)
    // and makes it active as build index `buildIndex`.
    void LoadSceneJson(const std::string& json, int buildIndex = 2);
    // tests/fixtures/<name>
    void LoadFixture(const std::string& name, int buildIndex = 2);

    void Frame() { engine.Frame(kFixedFrameTime); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Presses a key on the next frame (and runs that frame).
    void Press(Key k);
    // Frames until the level is at rest (at most `maxSeconds` of game time); false on timeout.
    bool RunUntilRest(float maxSeconds = 10);
    // Plays a move string through the real controls (as --moves does), then runs to rest.
    void Play(const std::string& moves);

    GameController& Controller();
    PlayerScript& Player();
    // The cell of the player cube, rounded.
    Vec3Int PlayerCell();
    GameObject* Find(const std::string& path) { return engine.activeScene()->Find(path); }

    // A level scene as JSON: the "level-root" instance with `controller` (a
    // JSON object, as text) overriding its GameController's fields, a
    // "floor-tile" at each key in `tiles`, and `extra` (JSON objects, as
    // comma-separated text) beside them.
    static std::string LevelScene(const std::vector<Vec3Int>& tiles, const std::string& controller = "{}",
                                  const std::string& extra = "");
    // The keys x0..x1 by z0..z1 at height y.
    static std::vector<Vec3Int> Floor(int x0, int x1, int z0, int z1, int y = 0);

    // A copy of the shipped "player" template under `name`, changed by
    // `edit` (its JSON document), for scenes that need other level data on
    // the player; a scene uses it through the GameController's "player".
    void AddPlayerTemplate(const std::string& name, const std::function<void(Json&)>& edit);
    // The player's body (child 0 of the cube) and camera rig (child 1 of "Player").
    Transform& PlayerBody();
    Transform& CameraRig();

    Engine engine;
    ScriptedInput input;
    std::filesystem::path dataDir;
};

}  // namespace tumble::testing
