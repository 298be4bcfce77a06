// A scene built in code to look at the renderer, the widgets and the music
// without any level data: a small board of floor tiles, the black player
// cube, a prism, a fading block, and one of each widget.
//
//   render_demo [--quality 0|1|2] [--size WxH] [--frames N] [--bench-frames N]
//               [--screenshot FILE] [--capture FILE] [--press-f3] [--tap X,Y]...
// --capture renders the camera alone into a 512 x 512 off-screen image after
// the run and writes it as PNG. --press-f3 and --tap (pixels from the
// bottom-left corner, one tap every few frames) replace the mouse and
// keyboard with a script, to look at the frame-time readout and at widgets
// in their pressed and opened states.
#include "platform/audio/audio_source.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/engine.h"
#include "platform/ui/widgets.h"
#include "platform/window/desktop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tumble {
namespace {

// Takes the widgets' callbacks and animates two scene objects each frame. It owns none of the
// objects it points at: BuildScene fills in the pointers, and a null one just skips its step.
class DemoScript : public BehaviourOf<DemoScript> {
public:
    Text* label = nullptr;
    int clicks = 0;
    // Widgets reach these handlers by string, so each name here must match the one BuildScene puts
    // in onClick or onValueChanged. The table is built on the first call and shared by every
    // instance.
    const MethodTable& Methods() const override {
        static const MethodTable t = MethodTableOf<DemoScript>()
                                         .Call("OnClick", &DemoScript::OnClick)
                                         .CallWith<float>("OnSlider", &DemoScript::OnSlider)
                                         .CallWith<int>("OnQuality", &DemoScript::OnQuality);
        return t;
    }
    void OnClick() {
        ++clicks;
        // One click reads "Clicked 1 time", two read "Clicked 2 times".
        if (label) label->text = "Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
    }
    void OnSlider(float v) {
        // The music object is looked up by tag on each slider change; if it or its AudioSource is
        // absent, the change has no effect.
        if (auto* music = engine().FindWithTag("Music"))
            if (auto* a = music->GetComponent<AudioSource>()) a->volume = v;
    }
    void OnQuality(int level) { engine().SetQualityLevel(level); }
    void Update() override {
        // Scaling by deltaTime keeps the turning speed the same at any frame rate.
        if (spinner) spinner->transform().Rotate({0, 1, 0}, 40.0f * engine().time.deltaTime, true);
        if (fading) {
            // Used unchecked: fading must carry a MeshRenderer, which Block gives every object it
            // makes.
            auto* r = fading->GetComponent<MeshRenderer>();
            // Alpha swings between 0.15 and 0.95 (0.55 plus or minus 0.4), so the block is never
            // fully clear or fully opaque; one cycle takes 2 pi / 1.5, about 4.2 seconds.
            r->material.color.a = 0.55f + 0.4f * static_cast<float>(std::sin(engine().time.time * 1.5));
        }
    }
    GameObject* spinner = nullptr;
    GameObject* fading = nullptr;
};

// Adds a widget of type W to the object and places it by its minimum and maximum anchors and
// offsets. The returned reference is to the component itself, so callers set the type's own fields
// through it.
template <class W>
W& Widget(GameObject& o, Vec2 aMin, Vec2 aMax, Vec2 oMin, Vec2 oMax) {
    W& w = o.AddComponent<W>();
    w.anchorMin = aMin;
    w.anchorMax = aMax;
    w.offsetMin = oMin;
    w.offsetMax = oMax;
    return w;
}

// Creates an object without a parent that draws the named mesh in one colour. Returning the object
// lets the caller rotate, scale or keep a pointer to it.
GameObject& Block(Engine& e, const std::string& name, const std::string& mesh, Vec3 pos, Rgba colour) {
    GameObject& o = e.CreateObject(name);
    o.transform().SetPosition(pos);
    auto& r = o.AddComponent<MeshRenderer>();
    r.meshName = mesh;
    r.material.color = colour;
    return o;
}

// Order matters here: the spinner and fading block exist before the script that points at them,
// and each UI parent before its children. References taken early are still used after more objects
// are created, so objects and components must keep their addresses.
void BuildScene(Engine& e) {
    GameObject& rig = e.CreateObject("Camera");
    // x = 1 is the middle of the tile columns, which run from -1 to 3.
    rig.transform().SetPosition({1.0f, 7.5f, -4.8f});
    rig.transform().SetEulerAngles({52, 0, 0});
    rig.AddComponent<Camera>().fieldOfView = 60;

    // Five columns by six rows make 30 cells; leaving out the corner at (3, 4) gives 29 tiles.
    for (int x = -1; x <= 3; ++x)
        for (int z = -1; z <= 4; ++z)
            if (!(x == 3 && z == 4)) Block(e, "Tile", "slab", {x, 0, z}, {0.93f, 0.9f, 0.82f, 1});
    Block(e, "Player", "cube", {1, 1, 1}, {0, 0, 0, 1});
    GameObject& prism = Block(e, "Prism", "prism", {2, 1, 3}, {0, 1, 1, 1});
    prism.transform().SetEulerAngles({0, 30, 90});
    GameObject& fading = Block(e, "Fading", "cube", {0, 1, 3}, {1, 0, 0, 0.7f});
    Block(e, "Goal", "cube", {3, 1, 1}, {0, 1, 0, 1}).transform().SetLocalScale(Vec3(0.8f));
    GameObject& spinner = Block(e, "Spinner", "cube", {-1, 1.2f, 0}, {1, 0, 1, 1});
    spinner.transform().SetLocalScale(Vec3(0.5f));

    GameObject& music = e.CreateObject("Music");
    // OnSlider searches for this tag, not for the object's name.
    music.tag = "Music";
    music.AddComponent<AudioSource>().volume = 0.5f;

    GameObject& ui = e.CreateObject("UI");
    auto& script = ui.AddComponent<DemoScript>();
    script.spinner = &spinner;
    script.fading = &fading;

    GameObject& title = e.CreateObject("Title", &ui);
    auto& t = Widget<Text>(title, {0, 1}, {1, 1}, {40, -160}, {-40, -40});
    t.text = "Tumble render demo";
    t.fontSize = 72;
    t.color = {0.1f, 0.1f, 0.1f, 1};

    GameObject& button = e.CreateObject("Button", &ui);
    auto& b = Widget<Button>(button, {0.5f, 0}, {0.5f, 0}, {-200, 40}, {200, 170});
    b.color = {1, 1, 1, 0.95f};
    // The target is the UI object, which holds the DemoScript, not the button itself.
    b.onClick = {ui.SelfRef(), "OnClick"};
    GameObject& blabel = e.CreateObject("Label", &button);
    auto& bl = Widget<Text>(blabel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bl.text = "Click me";
    bl.fontSize = 48;
    bl.color = {0.1f, 0.1f, 0.1f, 1};
    // The script keeps a pointer to this text, so OnClick rewrites the button's own caption.
    script.label = &bl;

    GameObject& panel = e.CreateObject("Panel", &ui);
    Widget<Image>(panel, {1, 0.5f}, {1, 0.5f}, {-420, -300}, {-30, 300}).color = {0.98f, 0.97f, 0.94f, 0.94f};
    GameObject& ptitle = e.CreateObject("Settings", &panel);
    auto& pt = Widget<Text>(ptitle, {0, 1}, {1, 1}, {20, -110}, {-20, -20});
    pt.text = "Music volume";
    pt.fontSize = 44;
    pt.color = {0.1f, 0.1f, 0.1f, 1};
    GameObject& slider = e.CreateObject("Volume", &panel);
    auto& sl = Widget<Slider>(slider, {0, 1}, {1, 1}, {30, -190}, {-30, -130});
    // Matches the AudioSource's starting volume, so the slider shows the true value before it is
    // first moved.
    sl.value = 0.5f;
    sl.onValueChanged = {ui.SelfRef(), "OnSlider"};
    GameObject& qlabel = e.CreateObject("Quality label", &panel);
    auto& ql = Widget<Text>(qlabel, {0, 1}, {1, 1}, {20, -300}, {-20, -210});
    ql.text = "Graphics";
    ql.fontSize = 44;
    ql.color = {0.1f, 0.1f, 0.1f, 1};
    GameObject& dropdown = e.CreateObject("Quality", &panel);
    auto& dd = Widget<Dropdown>(dropdown, {0, 1}, {1, 1}, {30, -400}, {-30, -310});
    dd.options = {"Low", "Medium", "High"};
    // Read from the engine, so the quality level must be set before the scene is built.
    dd.value = e.qualityLevel();
    dd.onValueChanged = {ui.SelfRef(), "OnQuality"};
    for (int i = 0; i < 3; ++i) {
        GameObject& star = e.CreateObject("Star", &panel);
        // Each star is 90 wide with a gap of 15: the offsets run -195 to -105, -90 to 0 and 15 to
        // 105. The padlock below starts at 125, clear of the last one.
        auto& s = Widget<Image>(star, {0.5f, 0}, {0.5f, 0}, {-150.0f + 105.0f * i - 45, 40}, {-150.0f + 105.0f * i + 45, 130});
        s.sprite = "star";
        // The first two stars are yellow, the third grey.
        s.color = i < 2 ? Rgba{1, 235 / 255.0f, 4 / 255.0f, 1} : Rgba{0.7f, 0.7f, 0.7f, 1};
    }
    GameObject& lock = e.CreateObject("Padlock", &panel);
    Widget<Image>(lock, {0.5f, 0}, {0.5f, 0}, {125, 40}, {205, 130}).sprite = "padlock";
    lock.GetComponent<Image>()->color = {0.3f, 0.3f, 0.35f, 1};
}

// Succeeds only if the whole string is one number that fits a long: "12" and "-3" pass; "", "+5"
// and "12x" fail. On failure out may still have changed ("12x" leaves 12), so use it only after
// true.
bool Number(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace
}  // namespace tumble

int main(int argc, char** argv) {
    using namespace tumble;
    DesktopOptions options;
    int quality = 1;
    std::string capture;
    ScriptedInput script;
    bool scripted = false;
    // Script position of the next tap. Each tap begins at one position and ends at the next, then
    // two are left free: the first uses 2 and 3, the second 6 and 7.
    size_t nextTap = 2;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        long n = 0;
        if (a == "--quality" && hasValue && Number(args[i + 1], n)) {
            quality = static_cast<int>(n);
        } else if (a == "--frames" && hasValue && Number(args[i + 1], n)) {
            options.frames = n;
        } else if (a == "--bench-frames" && hasValue && Number(args[i + 1], n) && n > 0) {
            options.benchFrames = n;
        } else if (a == "--screenshot" && hasValue) {
            options.screenshot = args[i + 1];
        } else if (a == "--capture" && hasValue) {
            capture = args[i + 1];
        } else if (a == "--press-f3") {
            script.PressKey(Key::F3, 1);
            scripted = true;
            // This option has no value, so it must skip the extra step at the end of the loop,
            // which would swallow the next argument.
            continue;
        } else if (a == "--tap" && hasValue) {
            Vec2 p;
            if (std::sscanf(args[i + 1].c_str(), "%f,%f", &p.x, &p.y) != 2) return 2;
            script.At(nextTap).touches.push_back({0, TouchPhase::Began, p, {0, 0}});
            script.At(nextTap + 1).touches.push_back({0, TouchPhase::Ended, p, {0, 0}});
            nextTap += 4;
            scripted = true;
        } else if (a == "--size" && hasValue &&
                   std::sscanf(args[i + 1].c_str(), "%dx%d", &options.width, &options.height) == 2) {
        } else {
            std::fprintf(stderr,
                         "usage: render_demo [--quality 0|1|2] [--size WxH] [--frames N] [--bench-frames N] "
                         "[--screenshot FILE] [--capture FILE] [--press-f3] [--tap X,Y]...\n");
            return 2;
        }
        // Steps over the value just used. For --size, the condition itself has already stored the
        // width and height, hence its empty branch.
        ++i;
    }
    Engine engine;
    engine.SetQualityLevel(quality);
    BuildScene(engine);
    options.title = "Tumble render demo";
    // Only a pointer is handed over, so script must outlive RunDesktop.
    if (scripted) options.scripted = &script;
    // With --frames 10 the capture is taken at frame 10; without a positive limit, at frame 1.
    long captureAt = options.frames > 0 ? options.frames : 1;
    bool captureFailed = false;
    int status = RunDesktop(engine, options, [&]() {
        if (capture.empty() || engine.time.frameCount != captureAt) return true;
        ImageRgba img;
        img.width = img.height = 512;
        std::string error;
        Camera* camera = engine.MainCamera();
        RenderBackend* backend = engine.renderBackend();
        // The PNG is written only if rendering succeeded. A missing camera or backend, or a failed
        // render, leaves error empty, which selects the general message below.
        if (!camera || !backend || !backend->RenderToImage(engine, *camera, 512, 512, img.pixels) ||
            !WritePng(capture, img, error)) {
            std::fprintf(stderr, "render_demo: --capture %s: %s\n", capture.c_str(),
                         error.empty() ? "off-screen rendering failed" : error.c_str());
            captureFailed = true;
        }
        // A failed capture does not change the callback's result; captureFailed carries it out to
        // the exit status.
        return true;
    });
    // A failed capture turns success into 1 but keeps a non-zero status from RunDesktop.
    if (captureFailed && status == 0) status = 1;
    return status;
}
