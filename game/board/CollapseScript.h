#pragma once
// A collapsing floor tile: when the cube rolls off it (a player collider
// leaves it during a forward roll that started on it), its cell stops
// supporting and the tile drops away under gravity (it is never
// destroyed). Other leaves do nothing: a tile falling past, the cube sent
// away from a pad on it, a rewind roll. A rewind of the move that made it
// collapse puts it back and makes its cell support again.
//
// The cell key is the tile's present position rounded to whole numbers,
// then raised by the registration's yOffset.

#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

#include <cstdint>

namespace tumble {

class AddToAllowedLocations;
class GameController;
class PlayerScript;
class RigidBody;

class CollapseScript : public BehaviourOf<CollapseScript> {
private:
    GameController* game = nullptr;
    RigidBody* rbody = nullptr;
    AddToAllowedLocations* allowed = nullptr;
    Vec3 originalPos{0, 0, 0};
    int32_t moveWhenFell = 0;
    PlayerScript* play = nullptr;

public:
    void Start() override;
    void OnTriggerExit(Collider& other) override;
    const MethodTable& Methods() const override;

    void path_OnRewind();

    // For the state dump: where the tile belongs, and whether it has collapsed.
    Vec3 OriginalPosition() const { return originalPos; }
    bool Fallen() const;
    // For a save and its load: the move of its last collapse, and putting
    // the tile in place or collapsed as of that move, with its cell to match.
    int32_t MoveWhenFell() const { return moveWhenFell; }
    // The walkable cell the tile makes when in place.
    Vec3 HomeKey() const;
    // A tile restored down may be given where it has got to in its fall and
    // its speed there (else it stays where it is, or drops from its place).
    void Restore(bool fallen, int32_t moveOfLastCollapse, const Vec3* fallingAt = nullptr, Vec3 fallVelocity = {0, 0, 0});
    Vec3 FallVelocity() const;

private:
    Vec3 CellKey() const;
};

}  // namespace tumble
