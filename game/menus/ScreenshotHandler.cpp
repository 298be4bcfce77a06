/*
 * Splits a capture between a request, which only stores a size, sets the zoom and raises a flag,
 * and the post-render callback, which draws and writes the picture. Awake publishes the component
 * as the instance the static entry point uses, so a request made before Awake or after OnDestroy
 * is dropped. The zoom changes at the request, so the ordinary frame rendered in between has it
 * too.
 */
#include "game/menus/ScreenshotHandler.h"

#include "game/level/GameController.h"
#include "game/player/CameraFraming.h"
#include "platform/render/image.h"
#include "platform/scene/engine.h"
#include "platform/storage/file_util.h"

#include <algorithm>
#include <string>

namespace tumble {

void ScreenshotHandler::Awake() {
    // 1.
    instance = this;
    // 2.
    if (GameObject* o = engine().FindWithTag("GameController"))
        if (GameController* gc = o->GetComponent<GameController>()) game = o->RefTo(gc);
    // 3.
    if (Camera* cam = gameObject().GetComponent<Camera>()) myCamera = gameObject().RefTo(cam);
}

void ScreenshotHandler::OnDestroy() {
    // When another handler's Awake has already taken over the instance, clearing it here would cut
    // off the new one.
    if (instance == this) instance = nullptr;
}

void ScreenshotHandler::TakeScreenshot_Static(int width, int height) {
    if (instance) instance->TakeScreenshot(width, height);
}

void ScreenshotHandler::TakeScreenshot(int width, int height) {
    // Leaves before anything changes, so a refused request neither alters the zoom nor arms a
    // capture.
    if (!myCamera || width <= 0 || height <= 0) return;
    // 1.
    if (game) myCamera->fieldOfView = static_cast<float>(game->previewScreenshotZoomInPercentage);
    // 2. 16-bit depth, as the renderer's off-screen pass has
    targetTexture = OffscreenTarget{width, height};
    // 3.
    takeScreenshotOnNextFrame = true;
}

void ScreenshotHandler::OnPostRender() {
    // 1.
    if (!takeScreenshotOnNextFrame) return;
    // 2.
    takeScreenshotOnNextFrame = false;
    Engine& e = engine();
    // 3.
    OffscreenTarget rt = targetTexture.value_or(OffscreenTarget{SCREENSHOT_DIMENSION, SCREENSHOT_DIMENSION});
    // 4. 8 bits per channel with alpha, no mipmaps
    ImageRgba texture;
    texture.width = rt.width;
    texture.height = rt.height;
    // 5. the target's whole rectangle
    RenderBackend* backend = e.renderBackend();
    // The preview shows the whole board, framed for its own square; the
    // next frame puts the camera back where play needs it.
    if (CameraFraming* framing = gameObject().GetComponent<CameraFraming>())
        framing->FrameWholeBoard(static_cast<float>(rt.width) / static_cast<float>(std::max(rt.height, 1)));
    // Drawn only after the framing above, whose aspect is 1 for a 512 by 512 target. A missing
    // camera or backend short-circuits to false.
    bool drawn = myCamera && backend && backend->RenderToImage(e, *myCamera, rt.width, rt.height, texture.pixels);
    if (!drawn) {
        e.log.Log("ScreenshotHandler: no off-screen rendering here (headless?); no preview written");
    } else {
        // 6. and 7.
        std::string folder = e.dataDir + "/Resources/Textures";
        // PreviewCapture::PathOf builds the same path to check for the picture, so the two must
        // change together; build index 3 gives 3.png.
        std::string path = folder + "/" + std::to_string(e.activeBuildIndex()) + ".png";
        std::string error;
        // A failure is only logged, and the zoom is still put back below.
        if (!MakeDirs(folder))
            e.log.Log("ScreenshotHandler: cannot create " + folder);
        else if (!WritePng(path, texture, error))
            e.log.Log("ScreenshotHandler: " + error);
        else
            // 8.
            e.log.Log("Saved CameraScreenshot.png");
    }
    // 9.
    targetTexture.reset();
    // 10.
    if (myCamera && game) myCamera->fieldOfView = game->startZoomDegrees;
}

}  // namespace tumble
