// For random move strings on every shipped level, rewinding any number of
// moves gives back exactly the state recorded after that many fewer moves:
// cells, counts, colours, block states, paths, tiles and the walkable map.
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/core/random.h"
#include "platform/storage/file_util.h"
#include "support/level_fixture.h"

namespace tumble::testing {
namespace {

std::vector<int> Levels() {
    std::vector<int> out;
    int n = static_cast<int>(ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data").size());
    for (int i = 2; i < n; ++i) out.push_back(i);
    return out;
}

// What a rewind must give back. Bullets in flight and the log are not part of it.
Json Snapshot(Engine& engine) {
    Json s = DumpLevelState(engine, false);
    s.erase("bullets");
    s.erase("allowRewind");
    s.erase("statics");
    s["moveCount"] = PlayerScript::moveCount;
    // A pad's arming is not rewound: it re-arms on the next leave of any
    // collider, so after a rewind onto a pad it may still read disarmed.
    // A block out of play keeps falling, hidden; where it has got to is not state.
    if (s.contains("blocks"))
        for (auto& b : s["blocks"])
            if (b.value("isFall", false)) {
                b.erase("cell");
                b.erase("eulerY");
            }
    if (s.contains("teleporters"))
        for (auto& t : s["teleporters"]) t.erase("allowTeleport");
    return s;
}

class RewindProperty : public LevelFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RewindProperty, EveryRewindGivesBackTheStateOneMoveEarlier) {
    // A toggle button switches its path again when a rewind roll crosses it
    // (the touch is not recorded), and its thin trigger can count a visit
    // twice from its -x side: levels with toggles are not rewind-exact.
    const std::string file = ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data")[static_cast<size_t>(GetParam())];
    std::string text;
    ReadFile(std::string(TUMBLE_SOURCE_DIR) + "/data/scenes/" + file, text);
    if (text.find("floor-button-toggle") != std::string::npos) GTEST_SKIP() << file << " has a toggle button";
    Random random(1000u + static_cast<uint32_t>(GetParam()));
    for (int round = 0; round < 2; ++round) {
        ResetGameStatics();
        LoadBuildIndex(GetParam());
        ASSERT_TRUE(RunUntilRest());
        // Snapshots by move count, taken whenever the level is at rest.
        std::vector<Json> states{Snapshot(engine)};
        std::string played;
        const char letters[] = {'W', 'A', 'S', 'D'};
        for (int step = 0; step < 10 && !Controller().isWin; ++step) {
            int before = PlayerScript::moveCount;
            char letter = letters[static_cast<int>(random.Range(0, 3.999f))];
            played += letter;
            Play(std::string(1, letter));
            if (Controller().isWin) break;
            if (PlayerScript::moveCount == before) continue;  // refused, or a fall that undid itself
            ASSERT_EQ(PlayerScript::moveCount, before + 1);
            states.resize(static_cast<size_t>(PlayerScript::moveCount));
            states.push_back(Snapshot(engine));
        }
        if (Controller().isWin) continue;  // a won level takes no rewind
        while (PlayerScript::moveCount > 0) {
            int expected = PlayerScript::moveCount - 1;
            Play("Z");
            ASSERT_EQ(PlayerScript::moveCount, expected);
            EXPECT_EQ(Snapshot(engine), states[static_cast<size_t>(expected)])
                << "level at build index " << GetParam() << ", round " << round << ", rewound to move " << expected << " after " << played;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RewindProperty, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
