/*
 * Runs the real engine for each test with scripted keys in place of a keyboard. SetUp wires
 * settings, game types, templates and the build list into the engine; a loader then makes one
 * scene active, and the frame helpers push keys and step time. Loaders report trouble as fatal
 * test failures, which leave only the helper itself, so the test body runs on. The lookup helpers
 * return references and throw instead.
 */
#include "support/level_fixture.h"

#include "game/level/MoveDriver.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/storage/file_util.h"

#include <unistd.h>

namespace tumble::testing {

void LevelFixture::SetUp() {
    // Statics such as PlayerScript::moveCount outlive a test's engine, so without this a test
    // would start from the count the last one left.
    ResetGameStatics();
    engine.log.SetEcho(false);
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id together keep test processes running side by side out of
    // each other's folders.
    dataDir = std::filesystem::temp_directory_path() /
              (std::string("tumble-test-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine.contentDir = std::string(TUMBLE_SOURCE_DIR) + "/data";
    engine.dataDir = (dataDir / "d").string();
    engine.SetSettings(std::make_unique<SettingsStore>((dataDir / "settings.json").string(), &engine.log));
    RegisterGameTypes(engine.registry());
    std::vector<std::string> scenes = ContentLoader::LoadBuildList(engine.contentDir);
    ContentLoader::LoadTemplates(engine, engine.contentDir);
    engine.SetBuildList(scenes, ContentLoader::SceneBuilderFor(engine.contentDir, scenes));
    engine.SetInputSource(&input);
}

void LevelFixture::TearDown() {
    std::error_code ec;
    // The error_code overload does not throw, so a failed cleanup cannot fail a test.
    std::filesystem::remove_all(dataDir, ec);
}

void LevelFixture::LoadBuildIndex(int index) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(index, &error)) << error;
}

void LevelFixture::LoadSceneJson(const std::string& json, int buildIndex) {
    try {
        // If parsing or building throws, SetActiveScene is never reached and the earlier scene
        // stays active.
        engine.SetActiveScene(ContentLoader::BuildScene(engine, Json::parse(json), "test-scene.json", buildIndex));
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

void LevelFixture::LoadFixture(const std::string& name, int buildIndex) {
    std::string file = std::string(TUMBLE_SOURCE_DIR) + "/tests/fixtures/" + name;
    try {
        engine.SetActiveScene(ContentLoader::LoadScene(engine, file, buildIndex));
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

void LevelFixture::Press(Key k) {
    input.PressKey(k);
    Frame();
}

bool LevelFixture::RunUntilRest(float maxSeconds) {
    // Fractions of a frame are dropped: 10 seconds give 600 frames, and anything under 1/60 s
    // gives none and returns false.
    int limit = static_cast<int>(maxSeconds * 60);
    for (int i = 0; i < limit; ++i) {
        // The frame comes before the check, so a key just queued gets to act before a still
        // resting level could end the wait.
        Frame();
        if (LevelAtRest(engine)) return true;
    }
    return false;
}

void LevelFixture::Play(const std::string& moves) {
    MoveDriver driver(moves, input);
    // 36000 frames, ten minutes of game time, bound a move string that never finishes.
    for (int i = 0; i < 60 * 600; ++i) {
        driver.BeforeFrame(engine);
        Frame();
        if (driver.Finished(engine)) return;
    }
    ADD_FAILURE() << "moves did not finish: " << moves;
}

GameController& LevelFixture::Controller() {
    GameObject* o = engine.FindWithTag("GameController");
    if (!o || !o->GetComponent<GameController>()) throw std::runtime_error("no level controller in the scene");
    return *o->GetComponent<GameController>();
}

PlayerScript& LevelFixture::Player() {
    GameController& gc = Controller();
    if (!gc.play) throw std::runtime_error("no player");
    return *gc.play;
}

std::string LevelFixture::LevelScene(const std::vector<Vec3Int>& tiles, const std::string& controller,
                                     const std::string& extra) {
    std::string board;
    for (const Vec3Int& k : tiles) {
        if (!board.empty()) board += ",";
        board += "{\"template\": \"floor-tile\", \"position\": [" + std::to_string(k.x) + "," + std::to_string(k.y) + "," +
                 std::to_string(k.z) + "]}";
    }
    // Both arguments are spliced in as raw text: `controller` must be a complete JSON value, and
    // `extra` must not start with a comma, as one is added here.
    return "{\"objects\": [{\"template\": \"level-root\", \"overrides\": {\"GameController:GameController\": " +
           controller + "}}, {\"name\": \"Board\", \"children\": [" + board + "]}" + (extra.empty() ? "" : "," + extra) +
           "]}";
}

std::vector<Vec3Int> LevelFixture::Floor(int x0, int x1, int z0, int z1, int y) {
    std::vector<Vec3Int> keys;
    // Both ends are included and x runs fastest: Floor(0, 2, 0, 1) gives six keys, and a reversed
    // range gives none.
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) keys.emplace_back(x, y, z);
    return keys;
}

void LevelFixture::AddPlayerTemplate(const std::string& name, const std::function<void(Json&)>& edit) {
    std::string file = engine.contentDir + "/templates/player.json";
    try {
        // Read afresh on each call, so edits for one template never carry into the next.
        Json doc = ContentLoader::ReadJson(file);
        edit(doc);
        ContentLoader::BuildTemplate(engine, doc, name, file);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
}

Transform& LevelFixture::PlayerBody() {
    Transform* body = Player().transform().GetChild(0);
    if (!body) throw std::runtime_error("the player cube has no body");
    return *body;
}

Transform& LevelFixture::CameraRig() {
    // The rig is the cube's sibling, not its child, hence the step up through the parent.
    Transform* rig = Player().transform().parent() ? Player().transform().parent()->GetChild(1) : nullptr;
    if (!rig) throw std::runtime_error("the player has no camera rig");
    return *rig;
}

Vec3Int LevelFixture::PlayerCell() { return GameController::RoundedVectorInt(Player().transform().position()); }

}  // namespace tumble::testing
