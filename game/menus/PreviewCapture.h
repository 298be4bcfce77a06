#pragma once
// The authoring step behind --capture-previews: plays each level from
// `first` to `last` (build indexes) in turn, lets it settle for a second,
// asks its camera for a preview (ScreenshotHandler::TakeScreenshot_Static at
// 512 x 512) and, once the next frame has been rendered, checks that the
// picture was written to <data folder>/Resources/Textures/<index>.png before
// loading the next level. Previews are taken at the highest graphics
// quality; the stored quality setting is put back at the end.

#include <string>
#include <vector>

namespace tumble {

class Engine;

class PreviewCapture {
public:
    PreviewCapture(Engine& engine, int first, int last);
    ~PreviewCapture() { Finish(); }
    PreviewCapture(const PreviewCapture&) = delete;
    PreviewCapture& operator=(const PreviewCapture&) = delete;

    // Call after each rendered frame; false once every level is done.
    bool AfterFrame();

    const std::vector<std::string>& written() const { return written_; }
    // One line per level whose picture could not be made.
    const std::vector<std::string>& failures() const { return failures_; }

    static constexpr int kSettleFrames = 60;

private:
    std::string PathOf(int buildIndex) const;
    void Finish();

    Engine& engine_;
    int current_;
    int last_;
    bool armed_ = false;
    int frames_ = 0;
    bool finished_ = false;
    bool hadQuality_ = false;
    int quality_ = 0;
    std::vector<std::string> written_;
    std::vector<std::string> failures_;
};

}  // namespace tumble
