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
#include "game/registration.h"
#include "platform/storage/file_util.h"
#include "support/rest_property.h"
#include "support/rest_state.h"
#include "support/sanitizer_build.h"

#include <cstdlib>
#include <map>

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

Json LevelSnapshot(Engine& engine) {
    Json s = RestState(engine);
    return LevelHas(engine.activeBuildIndex(), "bullet-spawner") ? WithoutBulletPaint(std::move(s)) : s;
}

class RewindProperty : public RestPropertyFixture, public ::testing::WithParamInterface<int> {
protected:
    void Reload() override {
        ResetGameStatics();
        LoadBuildIndex(GetParam());
    }
    Json Snapshot() override { return LevelSnapshot(engine); }
    bool HasTubes() override { return LevelHas(GetParam(), "launch-tube"); }
    std::string Where() override { return "build " + std::to_string(GetParam()); }
};

TEST_P(RewindProperty, RewindAndRedoGiveBackTheLevelAtRestAndQuickPlayEndsAsSettledPlay) {
    // TUMBLE_REWIND_ROUNDS and TUMBLE_REWIND_SEED widen the search beyond the default sample.
    const char* roundsEnv = std::getenv("TUMBLE_REWIND_ROUNDS");
    const char* seedEnv = std::getenv("TUMBLE_REWIND_SEED");
    const int rounds = roundsEnv ? std::max(1, std::atoi(roundsEnv)) : kSanitizerBuild ? 1 : 3;
    Random random((seedEnv ? static_cast<uint32_t>(std::atoi(seedEnv)) : 1000u) + static_cast<uint32_t>(GetParam()));
    for (int round = 0; round < rounds; ++round) Round(random, 24);
}

INSTANTIATE_TEST_SUITE_P(Levels, RewindProperty, ::testing::ValuesIn(Levels()),
                         [](const ::testing::TestParamInfo<int>& param) { return "BuildIndex" + std::to_string(param.param); });

}  // namespace
}  // namespace tumble::testing
