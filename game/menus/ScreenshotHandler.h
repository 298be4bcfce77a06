#pragma once
// Writes a level's preview picture, on the level's camera. TakeScreenshot_Static
// arms a capture; the next frame the camera renders is drawn again into an
// off-screen target of the asked size (at the level's preview zoom) and
// written as an RGBA PNG to <data folder>/Resources/Textures/<build index>.png,
// replacing any older one. The camera then goes back to the level's normal
// zoom, whether or not the picture could be made (headless runs cannot; the
// log says why). Only the authoring step (--capture-previews) calls it.

#include "platform/render/camera.h"
#include "platform/scene/behaviour.h"

#include <optional>

namespace tumble {

class GameController;

class ScreenshotHandler : public BehaviourOf<ScreenshotHandler> {
private:
    static inline thread_local ScreenshotHandler* instance = nullptr;
    Ref<Camera> myCamera;
    bool takeScreenshotOnNextFrame = false;
    static constexpr int SCREENSHOT_DIMENSION = 512;
    Ref<GameController> game;

    // The off-screen target the camera renders into while a capture is armed.
    struct OffscreenTarget {
        int width = 0;
        int height = 0;
    };
    std::optional<OffscreenTarget> targetTexture;

public:
    void Awake() override;
    void OnPostRender() override;
    void OnDestroy() override;

    // Does nothing when no level camera has a handler.
    static void TakeScreenshot_Static(int width, int height);

    static constexpr int screenshotDimension() { return SCREENSHOT_DIMENSION; }
    // Back to a fresh run (tests, tools that run many levels).
    static void ResetStatics() { instance = nullptr; }

private:
    void TakeScreenshot(int width, int height);
};

}  // namespace tumble
