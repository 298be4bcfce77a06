/*
 * Steps through a range of levels as a state machine advanced once per rendered frame: wait for
 * the scene, count settle frames, arm a capture, then look for the file on the following call. The
 * screenshot call returns nothing, so the file on disk is the only sign of success.
 */
#include "game/menus/PreviewCapture.h"

#include "game/menus/ScreenshotHandler.h"
#include "platform/scene/engine.h"
#include "platform/storage/file_util.h"

namespace tumble {

PreviewCapture::PreviewCapture(Engine& engine, int first, int last) : engine_(engine), current_(first), last_(last) {
    SettingsStore& s = engine_.settings();
    // Read before the overwrite below, or the 2 would be put back at the end as the stored value.
    hadQuality_ = s.HasKey("Quality Level");
    quality_ = s.GetInt("Quality Level");
    // Each level applies the stored quality on its first frame.
    s.SetInt("Quality Level", 2);
    if (engine_.activeBuildIndex() != current_) engine_.LoadScene(current_);
}

std::string PreviewCapture::PathOf(int buildIndex) const {
    return engine_.dataDir + "/Resources/Textures/" + std::to_string(buildIndex) + ".png";
}

bool PreviewCapture::AfterFrame() {
    if (current_ > last_) return false;
    // The level asked for is loaded at the start of the next frame.
    if (engine_.activeBuildIndex() != current_) return true;
    // With kSettleFrames at 60, calls 1 to 59 on the active scene only count, the 60th arms and
    // the 61st checks.
    if (!armed_) {
        if (++frames_ < kSettleFrames) return true;
        // An old picture must not pass for a new one.
        DeleteFile(PathOf(current_));
        ScreenshotHandler::TakeScreenshot_Static(ScreenshotHandler::screenshotDimension(),
                                                 ScreenshotHandler::screenshotDimension());
        armed_ = true;
        return true;
    }
    std::string path = PathOf(current_);
    if (FileExists(path))
        written_.push_back(path);
    else
        failures_.push_back("build index " + std::to_string(current_) + ": no preview written (see the log above)");
    armed_ = false;
    frames_ = 0;
    if (++current_ > last_) {
        Finish();
        return false;
    }
    engine_.LoadScene(current_);
    return true;
}

// The destructor calls this too, so a run dropped halfway still restores the setting; finished_
// turns a repeat call into a no-op.
void PreviewCapture::Finish() {
    if (finished_) return;
    finished_ = true;
    SettingsStore& s = engine_.settings();
    if (hadQuality_)
        s.SetInt("Quality Level", quality_);
    else
        s.DeleteKey("Quality Level");
    s.Flush();
}

}  // namespace tumble
