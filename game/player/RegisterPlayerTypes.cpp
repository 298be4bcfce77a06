/*
 * Makes the player, camera, detector and view button behaviours known to the component registry,
 * so scene and template files can name them. Each type is added under a string name, and the
 * chained calls tie a field name to a member pointer. The strings are what files refer to, so
 * renaming a C++ member leaves them valid while changing a string does not.
 */
#include "game/player/CameraFraming.h"
#include "game/player/CameraScript.h"
#include "game/player/DetectorScript.h"
#include "game/player/DetermineDirectionScript.h"
#include "game/player/PlayerScript.h"
#include "game/player/ViewButtonScript.h"
#include "platform/scene/component_registry.h"

namespace tumble {

void RegisterPlayerTypes(ComponentRegistry& r) {
    // Run-time state such as moveCount or targetPos is not bound here; only tuning values and the
    // isKeyboard switch are.
    r.Add<PlayerScript>("PlayerScript")
        .Field("isKeyboard", &PlayerScript::isKeyboard)
        .Field("SWIPE_THRESHOLD", &PlayerScript::SWIPE_THRESHOLD)
        .Field("zoomSpeed", &PlayerScript::zoomSpeed)
        .Field("panSpeed", &PlayerScript::panSpeed)
        .Field("speed", &PlayerScript::speed)
        .Field("rotationSpeed", &PlayerScript::rotationSpeed)
        .Field("lowestBlockHeight", &PlayerScript::lowestBlockHeight);
    r.Add<CameraScript>("CameraScript")
        .Field("speedY", &CameraScript::speedY)
        .Field("smoothingDuration", &CameraScript::smoothingDuration)
        .Field("clampPanSpeed", &CameraScript::clampPanSpeed);
    r.Add<DetermineDirectionScript>("DetermineDirectionScript");
    r.Add<DetectorScript>("DetectorScript");
    r.Add<CameraFraming>("CameraFraming")
        .Field("pitch", &CameraFraming::pitch)
        .Field("marginShare", &CameraFraming::marginShare)
        .Field("minCellShare", &CameraFraming::minCellShare)
        .Field("keepShare", &CameraFraming::keepShare);
    r.Add<ViewButtonScript>("ViewButtonScript");

}

}  // namespace tumble
