#pragma once
// Random presses on one level, played twice: settled play (each press once
// the level is at rest) checks every rewind, redo, save and load against the
// level it must give back, and that a press counting no move changes
// nothing; quick play of the same presses (each as soon as the controls take
// it) must end in the same level. A fixture names the level by `Reload` and
// what of it is compared by `Snapshot`.

#include "platform/core/random.h"
#include "support/level_fixture.h"

#include <string>

namespace tumble::testing {

class RestPropertyFixture : public LevelFixture {
protected:
    // Builds the level afresh, game statics reset, not yet run.
    virtual void Reload() = 0;
    // The level at rest as compared; RestState unless the level has parts that move on the clock.
    virtual Json Snapshot();
    // Whether R (a launch) is among the presses.
    virtual bool HasTubes() = 0;
    // Names the level in failure messages.
    virtual std::string Where() = 0;
    // Whether quick play must end where settled play does: not where a gun's
    // bullets paint the cube on the clock, so that when it crosses their way
    // decides its colour, and with it gates, spikes and the win.
    virtual bool QuickMatchesSettled() { return true; }

    // Settled play of `presses` random presses, checking each; returns the presses given.
    std::string PlaySettled(Random& random, int presses);
    // Plays `played` quickly after the settled round that gave `settled`;
    // a difference fails naming the shortest prefix that shows it.
    void ExpectQuickPlayEndsAsSettled(const std::string& played, Json settled);
    // One round: settled play from a fresh level, then (where it must match) quick play of the same presses.
    void Round(Random& random, int presses);

private:
    bool CanRedo();
};

}  // namespace tumble::testing
