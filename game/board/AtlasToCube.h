#pragma once
// Gives the cube mesh on its object texture coordinates that show one cell
// of a three-by-three atlas on each face (the two lower rows of the atlas),
// on the object's own copy of the mesh. A mesh of fewer than 24 vertices is
// left as it is; vertices from 24 on get (0, 0).

#include "platform/scene/behaviour.h"

namespace tumble {

class AtlasToCube : public BehaviourOf<AtlasToCube> {
public:
    void Start() override;
};

}  // namespace tumble
