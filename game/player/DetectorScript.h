#pragma once
// One of the four detectors that travel with the player cube, each a
// trigger volume reaching into the next cell on its side. The object's name
// ("Front", "Back", "Left", "Right") says which direction flag it keeps; any
// other name keeps none. Obstacles are objects on layer 9; among them gates
// (tag "Gate") let a cube of their own colour through.
//
// The flag is what the detector sees whenever the cube comes to a stand
// (after a roll, forward or back, a landing, a teleport or an undone fall):
// closed by an obstacle in its volume or a gate of another colour, open
// otherwise. Deriving it there, instead of carrying it over from enter and
// leave events, keeps it true to the board whatever happened in between (a
// rewind roll swinging the detector past a gate, a fall that opened every
// direction). A gate of another colour still closes its direction at once
// when the detector enters it, even mid-roll.

#include "platform/scene/behaviour.h"

#include <string>

namespace tumble {

class PhysicsWorld;

class DetectorScript : public BehaviourOf<DetectorScript> {
public:
    static constexpr int kObstacleLayer = 9;

    void OnTriggerEnter(Collider& other) override;

    // True when an obstacle, or a gate of a colour other than the player's,
    // overlaps the detector's volume as the objects stand now.
    bool Blocked();
    // Sets the flag this detector keeps to what it sees now.
    void DeriveFlag();
    // The four direction flags as the detectors below `cube` see the board
    // now: closed by an obstacle, or by a gate of another colour than the
    // player's. A side without a detector is open. Used where the cube is
    // put on a cell rather than rolled there (a load).
    static void SetFlagsFromOverlaps(GameObject& cube, const PhysicsWorld& physics);
};

}  // namespace tumble
