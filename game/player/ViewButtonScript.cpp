/*
 * Looks the camera framing up again on each press, does nothing when there is none, and exposes
 * the handler by name through a shared method table.
 */
#include "game/player/ViewButtonScript.h"

#include "game/player/CameraFraming.h"
#include "platform/scene/engine.h"
#include "platform/scene/method_table.h"

namespace tumble {

void ViewButtonScript::WholeBoardButton() {
    if (CameraFraming* f = engine().FindObjectOfType<CameraFraming>()) f->ShowWholeBoard();
}

const MethodTable& ViewButtonScript::Methods() const {
    static const MethodTable t = MethodTableOf<ViewButtonScript>().Call("WholeBoardButton", &ViewButtonScript::WholeBoardButton);
    return t;
}

}  // namespace tumble
