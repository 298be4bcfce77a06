#include "support/rest_property.h"

#include "game/assist/AssistScript.h"
#include "game/level/LevelState.h"
#include "game/registration.h"
#include "support/rest_state.h"

#include <map>
#include <optional>

namespace tumble::testing {

Json RestPropertyFixture::Snapshot() { return RestState(engine); }

bool RestPropertyFixture::CanRedo() {
    auto* assist = engine.FindObjectOfType<AssistScript>();
    return assist && assist->CanRedo();
}

std::string RestPropertyFixture::PlaySettled(Random& random, int presses) {
    const bool tubes = HasTubes();
    // By move count; -1 is the start before any launch (a rewind at count
    // 0 takes back the launches made there).
    std::map<int, Json> states{{-1, Snapshot()}, {0, Snapshot()}};
    // The level at each count as it stood before a rewind took it back: what a redo gives back.
    std::map<int, Json> undone;
    // The last save: the level then and what its rewinds would give.
    std::optional<Json> saved;
    std::map<int, Json> savedStates;
    std::string played;
    // A string that ends with the cube knocked out gets one rewind more: a
    // cube falling for good is never at rest, and how far it has fallen says
    // only how long the presses took.
    for (int step = 0; (step < presses || (step == presses && !LevelAtRest(engine))) && !Controller().isWin; ++step) {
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
        const std::string where = Where() + " after " + played;
        if (letter == 'K') {
            EXPECT_EQ(Json::diff(states[now], Snapshot()), Json::array()) << "a save changed the level, " << where;
            saved = Snapshot();
            savedStates = states;
            for (auto it = savedStates.upper_bound(now); it != savedStates.end();) it = savedStates.erase(it);
        } else if (letter == 'L') {
            // The saved level, with its own past to rewind into and nothing to redo.
            EXPECT_EQ(Json::diff(*saved, Snapshot()), Json::array()) << "load, " << where;
            states = savedStates;
            undone.clear();
        } else if (letter == 'Z') {
            EXPECT_EQ(now, std::max(0, before - 1)) << where;
            const Json& expected = before == 0 ? states[-1] : states[now];
            EXPECT_EQ(Json::diff(expected, Snapshot()), Json::array()) << "rewind, " << where;
            if (before == 0) states[0] = states[-1];
        } else if (letter == 'Y') {
            // A redo of a move, or of launches made before the first move.
            EXPECT_TRUE(undone.count(now)) << where;
            EXPECT_EQ(Json::diff(undone[now], Snapshot()), Json::array()) << "redo, " << where;
            states[now] = undone[now];
        } else if (now != before || (letter == 'R' && Snapshot() != states[now])) {
            // A new step (a move, or a launch joining the move before it): what was undone is gone.
            for (auto it = states.upper_bound(now); it != states.end();) it = states.erase(it);
            states[now] = Snapshot();
        } else {
            EXPECT_EQ(Json::diff(states[now], Snapshot()), Json::array())
                << "a press that counted no move changed the level, " << where;
        }
    }
    return played;
}

void RestPropertyFixture::ExpectQuickPlayEndsAsSettled(const std::string& played, Json settled) {
    Reload();
    Play(played);
    Json quick = Snapshot();
    if (quick == settled) return;
    // Name the shortest prefix whose quick play already differs.
    size_t n = 1;
    for (; n < played.size(); ++n) {
        Reload();
        ASSERT_TRUE(RunUntilRest());
        for (char c : played.substr(0, n)) Play(std::string(1, c));
        Json slow = Snapshot();
        Reload();
        Play(played.substr(0, n));
        if (Snapshot() != slow) {
            quick = Snapshot();
            settled = slow;
            break;
        }
    }
    ADD_FAILURE() << Where() << ": quick play of " << played.substr(0, n)
                  << " ends elsewhere than settled play: " << Json::diff(settled, quick).dump();
}

void RestPropertyFixture::Round(Random& random, int presses) {
    Reload();
    ASSERT_TRUE(RunUntilRest()) << Where() << " never comes to rest";
    std::string played = PlaySettled(random, presses);
    if (QuickMatchesSettled()) ExpectQuickPlayEndsAsSettled(played, Snapshot());
}

}  // namespace tumble::testing
