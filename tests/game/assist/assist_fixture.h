#pragma once
// Shipped levels with the level's helper (redo, undo restart, hints, watch
// solution) at hand.
#include "game/assist/AssistScript.h"
#include "game/level/LevelState.h"
#include "support/level_fixture.h"

#include <chrono>
#include <thread>

namespace tumble::testing {

class AssistFixture : public LevelFixture {
protected:
    AssistScript& Assist() {
        auto* a = engine.FindObjectOfType<AssistScript>();
        if (!a) throw std::runtime_error("no AssistScript in the level");
        return *a;
    }
    // The level state as --dump-state gives it, without the log and what
    // only says how long ago something happened: bullets in flight, and
    // where a block that fell off the board has tumbled to.
    Json State() {
        Json s = DumpLevelState(engine, false);
        s.erase("bullets");
        for (Json& b : s["blocks"])
            if (b.value("isFall", false)) {
                b.erase("cell");
                b.erase("eulerY");
            }
        return s;
    }
    // The build index of a shipped scene file (the campaign's order may change).
    int Level(const std::string& file) {
        const auto& list = engine.buildList();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == file) return static_cast<int>(i);
        ADD_FAILURE() << file << " is not in data/build.json";
        return 2;
    }
    bool LogHas(const std::string& part) {
        for (const std::string& line : engine.log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    std::string StoredSolution(int buildIndex) {
        std::string moves, why;
        EXPECT_TRUE(AssistScript::StoredSolution(engine, buildIndex, moves, why)) << why;
        return moves;
    }
    // Frames, as the game would run them, until the hint search has answered.
    void WaitForHint() {
        while (Assist().HintSearching()) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string HintText() { return Assist().hintText ? Assist().hintText->text : ""; }
};

}  // namespace tumble::testing
