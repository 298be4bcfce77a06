// Rewind, redo, save and load on every shipped level, with random presses of moves,
// rewinds, redos, saves, loads and (where there are tubes) launches:
//   - settled play (each press waits for the level to come to rest): after
//     every rewind the level is the level at rest that many moves earlier;
//     after every redo, the level as it stood after the move redone; after a
//     save the level is unchanged and after a load it is the saved one; a press
//     that counts no move (refused, or a fall that undid itself) changes
//     nothing;
//   - quick play of the same presses (each given as soon as the controls
//     take it) ends in the same level as settled play.
// The comparison holds everything a player sees or that changes the future:
// cells, counts, colours, histories, flags, paths, tiles, buttons' use,
// pads' arming, block headings and the walkable map.
#include "game/assist/AssistScript.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "platform/core/random.h"
#include "platform/storage/file_util.h"
#include "support/level_fixture.h"
#include "support/rest_state.h"
#include "support/sanitizer_build.h"

#include <cstdlib>
#include <map>
#include <optional>

namespace tumble::testing {
namespace {

std::vector<std::string> BuildList() { return ContentLoader::LoadBuildList(std::string(TUMBLE_SOURCE_DIR) + "/data"); }

std::vector<int> Levels() {
    std::vector<int> out;
    int n = static_cast<int>(BuildList().size());
    for (int i = 2; i < n; ++i) out.push_back(i);
    return out;
}

bool LevelHas(int buildIndex, const std::string& templateName) {
    static std::map<std::pair<int, std::string>, bool> known;
    auto [it, added] = known.try_emplace({buildIndex, templateName}, false);
    if (added) {
        std::string text;
        ReadFile(std::string(TUMBLE_SOURCE_DIR) + "/data/scenes/" + BuildList()[static_cast<size_t>(buildIndex)], text);
        it->second = text.find(templateName) != std::string::npos;
    }
    return it->second;
}

bool HasTubes(int buildIndex) { return LevelHas(buildIndex, "launch-tube"); }

// Where bullets fly they paint the cube and the blocks between presses, on
// the clock and not by any move: the colours, and the gates' answers that
// follow from them, are left out of the comparison there.
Json Snapshot(Engine& engine) {
    Json s = RestState(engine);
    if (!LevelHas(engine.activeBuildIndex(), "bullet-spawner")) return s;
    s["player"].erase("colorIndex");
    for (auto& h : s["player"]["moveHistory"])
        if (h.is_array() && h.size() > 2) h.erase(2);
    for (auto& b : s["blocks"]) b.erase("colorIndex");
    for (const char* k : {"allowForward", "allowBack", "allowLeft", "allowRight"}) s["statics"].erase(k);
    return s;
}

class RewindProperty : public LevelFixture, public ::testing::WithParamInterface<int> {
protected:
    bool CanRedo() {
        auto* assist = engine.FindObjectOfType<AssistScript>();
        return assist && assist->CanRedo();
    }
    // Settled play of random presses, checking every rewind and redo; returns the presses given.
    std::string PlaySettled(Random& random, int presses) {
        const bool tubes = HasTubes(GetParam());
        // By move count; -1 is the start before any launch (a rewind at count
        // 0 takes back the launches made there).
        std::map<int, Json> states{{-1, Snapshot(engine)}, {0, Snapshot(engine)}};
        // The level at each count as it stood before a rewind took it back: what a redo gives back.
        std::map<int, Json> undone;
        // The last save: the level then and what its rewinds would give.
        std::optional<Json> saved;
        std::map<int, Json> savedStates;
        std::string played;
        for (int step = 0; step < presses && !Controller().isWin; ++step) {
            char letter;
            if (!LevelAtRest(engine)) {
                letter = 'Z';  // knocked out: only a rewind helps
            } else {
                float r = random.Range(0, 10);
                letter = r < 6 ? "WASD"[static_cast<int>(r / 1.5f) % 4] : r < 7.5f ? 'Z' : r < 8.5f ? 'Y' : r < 9 ? 'K' : r < 9.5f ? 'L' : (tubes ? 'R' : 'W');
                if (letter == 'Y' && !CanRedo()) letter = 'Z';
                if (letter == 'L' && !saved) letter = 'K';
            }
            const int before = PlayerScript::moveCount;
            // A rewind at count 0 with no launch there to take back undoes nothing, and leaves the redo as it was.
            if (letter == 'Z' && (before > 0 || states[0] != states[-1])) undone[before] = states[before];
            played += letter;
            Play(std::string(1, letter));
            if (Controller().isWin) break;
            if (!LevelAtRest(engine)) continue;  // knocked out: the next press rewinds
            const int now = PlayerScript::moveCount;
            const std::string where = "build " + std::to_string(GetParam()) + " after " + played;
            if (letter == 'K') {
                EXPECT_EQ(Json::diff(states[now], Snapshot(engine)), Json::array()) << "a save changed the level, " << where;
                saved = Snapshot(engine);
                savedStates = states;
                for (auto it = savedStates.upper_bound(now); it != savedStates.end();) it = savedStates.erase(it);
            } else if (letter == 'L') {
                // The saved level, with its own past to rewind into and nothing to redo.
                EXPECT_EQ(Json::diff(*saved, Snapshot(engine)), Json::array()) << "load, " << where;
                states = savedStates;
                undone.clear();
            } else if (letter == 'Z') {
                EXPECT_EQ(now, std::max(0, before - 1)) << where;
                const Json& expected = before == 0 ? states[-1] : states[now];
                EXPECT_EQ(Json::diff(expected, Snapshot(engine)), Json::array()) << "rewind, " << where;
                if (before == 0) states[0] = states[-1];
            } else if (letter == 'Y') {
                // A redo of a move, or of launches made before the first move.
                EXPECT_TRUE(undone.count(now)) << where;
                EXPECT_EQ(Json::diff(undone[now], Snapshot(engine)), Json::array()) << "redo, " << where;
                states[now] = undone[now];
            } else if (now != before || (letter == 'R' && Snapshot(engine) != states[now])) {
                // A new step (a move, or a launch joining the move before it): what was undone is gone.
                for (auto it = states.upper_bound(now); it != states.end();) it = states.erase(it);
                states[now] = Snapshot(engine);
            } else {
                EXPECT_EQ(Json::diff(states[now], Snapshot(engine)), Json::array()) << "a press that counted no move changed the level, " << where;
            }
        }
        return played;
    }
};

TEST_P(RewindProperty, RewindAndRedoGiveBackTheLevelAtRestAndQuickPlayEndsAsSettledPlay) {
    // TUMBLE_REWIND_ROUNDS and TUMBLE_REWIND_SEED widen the search beyond the default sample.
    const char* roundsEnv = std::getenv("TUMBLE_REWIND_ROUNDS");
    const char* seedEnv = std::getenv("TUMBLE_REWIND_SEED");
    const int rounds = roundsEnv ? std::max(1, std::atoi(roundsEnv)) : kSanitizerBuild ? 1 : 3;
    Random random((seedEnv ? static_cast<uint32_t>(std::atoi(seedEnv)) : 1000u) + static_cast<uint32_t>(GetParam()));
    for (int round = 0; round < rounds; ++round) {
        ResetGameStatics();
        LoadBuildIndex(GetParam());
        ASSERT_TRUE(RunUntilRest());
        std::string played = PlaySettled(random, 24);
        Json settled = Snapshot(engine);

        ResetGameStatics();
        LoadBuildIndex(GetParam());
        Play(played);
        Json quick = Snapshot(engine);
        if (quick == settled) continue;
        // Name the shortest prefix whose quick play already differs.
        size_t n = 1;
        for (; n < played.size(); ++n) {
            ResetGameStatics();
            LoadBuildIndex(GetParam());
            ASSERT_TRUE(RunUntilRest());
            for (char c : played.substr(0, n)) Play(std::string(1, c));
            Json slow = Snapshot(engine);
            ResetGameStatics();
            LoadBuildIndex(GetParam());
            Play(played.substr(0, n));
            if (Snapshot(engine) != slow) {
                quick = Snapshot(engine);
                settled = slow;
                break;
            }
        }
        ADD_FAILURE() << "build " << GetParam() << ": quick play of " << played.substr(0, n)
                      << " ends elsewhere than settled play: " << Json::diff(settled, quick).dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RewindProperty, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
