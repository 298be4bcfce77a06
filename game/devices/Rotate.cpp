#include "game/devices/Rotate.h"

#include "platform/scene/engine.h"

namespace tumble {

void Rotate::Update() {
    float angle = rotateSpeed * engine().time.deltaTime;
    // The axis is read in the object's own frame, with the components of its world up.
    transform().Rotate(transform().up(), angle);
}

}  // namespace tumble
