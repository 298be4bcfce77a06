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

class DetectorScript : public BehaviourOf<DetectorScript> {
public:
    static constexpr int kObstacleLayer = 9;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Task SetAllowDirection(std::string name, bool on);
};

}  // namespace tumble
