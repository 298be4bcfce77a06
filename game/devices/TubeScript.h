#pragma once
// A launch tube: makes a new block during play and throws it along a
// ballistic arc to a fixed landing cell, where it is snapped in place and
// becomes an ordinary block. Play is locked while a block flies. A tube
// keeps at most `maxNumberOfObjectsInGame` of its blocks on the board; a
// launch beyond that, or one whose arc has no real solution (gravity not
// downward, apex below the landing point), is refused with a log line and
// leaves play as it was.
//
// Started by the R key (every tube of the level reacts) and by floor
// buttons, which start the task "Launch" by name. The key is read while
// input is; its launch waits for the level to come to rest and for the
// moves queued before it, then the level controller fires every tube at
// once.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/scene/template.h"

#include <cstdint>
#include <vector>

namespace tumble {

class GameController;
class MoveableScript;

class TubeScript : public BehaviourOf<TubeScript> {
public:
    // Velocity (world units per second) and flight time (seconds) of one launch.
    struct CalculationResults {
        const Vec3 velocity;
        const float time;
        CalculationResults(Vec3 initialVelocity, float timeToTarget) : velocity(initialVelocity), time(timeToTarget) {}
    };

    const Template* launchObject = nullptr;
    int32_t maxNumberOfObjectsInGame = 0;
    Vec3 targetPos{0, 0, 0};
    Vec3 launchedObjectRotation{0, 0, 0};
    float launchHeight = 25;
    float gravity = 18;  // signed; level data must make it negative

private:
    GameController* game = nullptr;
    std::vector<Ref<GameObject>> spawnedObjects;
    // Launches between their lock and their unlock, for the rest test.
    int launchesInFlight = 0;

public:
    // Sets the world gravity to (0, gravity, 0): the last tube created wins.
    void Awake() override;
    void Start() override;
    void Update() override;
    const MethodTable& Methods() const override;

    Task Launch();

    // Blocks of this tube still on the board: existing, and not fallen.
    int LiveObjects() const;
    bool IsLaunching() const { return launchesInFlight > 0; }

    // The R key was pressed and its launch has not started yet; it starts
    // once `PlayerScript::movesTaken` reaches `launchAfter`.
    bool launchPending = false;
    int64_t launchAfter = 0;
    // The frame at which a launch of the R key started (the move timeline
    // tells a player's launch from a button's by it).
    static inline thread_local long keyLaunchFrame = -1;
    // The frame at which the R key was last taken (its launch may start later).
    static inline thread_local long keyPressFrame = -1;
    // For a load: ends every launch in flight (the blocks go with the
    // level's other blocks) and forgets their lock on play.
    void AbandonLaunches();
    // For a save and its load: whether a block's root was made by this tube,
    // and taking a re-created block back as one of its own, so that it
    // counts against the quota again.
    bool Made(const GameObject& root) const;
    void Adopt(GameObject& root);

private:
    // From obj's current position to targetPos, in single precision. Roots
    // of negative values give NaN; Launch refuses such results.
    CalculationResults CalculateLaunchData(GameObject& obj) const;
    // Whether the cube, or a block other than `landing` still in play, stands on the landing cell.
    bool LandingCellTaken(MoveableScript& landing) const;
};

}  // namespace tumble
