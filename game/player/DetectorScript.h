#pragma once
// One of the four detectors that travel with the player cube, each a
// trigger volume reaching into the next cell on its side. The object's name
// ("Front", "Back", "Left", "Right") says which direction flag it keeps; any
// other name keeps none. Obstacles are objects on layer 9; among them gates
// (tag "Gate") let a cube of their own colour through.
//
// A plain obstacle closes its direction only between rolls; a gate of
// another colour closes it at once, even mid-roll or during a rewind roll;
// every opening waits for the player to be idle and then one more frame.
// While a change waits, keys and touches are not read. Nothing but that gate
// closing changes during a rewind roll.

#include "platform/scene/behaviour.h"

#include <string>

namespace tumble {

class PhysicsWorld;

class DetectorScript : public BehaviourOf<DetectorScript> {
public:
    static constexpr int kObstacleLayer = 9;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The four direction flags as the detectors below `cube` see the board
    // now (their overlaps as of the last physics step), as their own entries
    // would leave them at rest: closed by an obstacle, or by a gate of
    // another colour than the player's. A side without a detector is open.
    // Used where the cube is put on a cell rather than rolled there.
    static void SetFlagsFromOverlaps(GameObject& cube, const PhysicsWorld& physics);

private:
    Task SetAllowDirection(std::string name, bool on);
};

}  // namespace tumble
