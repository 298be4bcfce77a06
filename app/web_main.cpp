// The browser entry point. The page (web/index.html) loads this module with
// the shipped data/ packed at /data, and IndexedDB mounted at /persist and
// read back before main() runs. Settings live in localStorage (the rules'
// store and the extras' store under keys of their own); save files
// under /persist, which the page writes back to IndexedDB after each change.
//
// The browser calls Frame once per animation frame. Touches, mouse, keys and
// gamepads (read from navigator.getGamepads() each frame) reach the game
// through a BrowserInput; the page's hooks (Module.dumpState
// and friends, in web/hooks.js) call the exported functions at the bottom.
#include "app/boot.h"
#include "app/options.h"
#include "game/assist/AssistScript.h"
#include "game/devices/ColourGlyphs.h"
#include "game/level/LevelState.h"
#include "game/level/MoveDriver.h"
#include "game/menus/MenuNavigation.h"
#include "platform/input/browser_input.h"
#include "platform/input/scripted_input.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

#ifdef TUMBLE_HAS_WINDOW
#include "app/server_files.h"
#include "platform/ui/widget_pointer.h"
#include "platform/window/audio_player.h"
#include "platform/window/effect_player.h"
#include "platform/window/gl_renderer.h"
#endif

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tumble {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContentDir = "/data";
// Save files sit beside this folder ("/persist/tumble2.lol"), inside the mount.
constexpr const char* kDataDir = "/persist/tumble";
constexpr const char* kSettingsKey = "tumble.settings";
constexpr const char* kExtrasKey = "tumble.extras";
// What the build left on the server beside the page (the level previews).
constexpr const char* kServerFilesList = "/data/on-server.txt";
// Phones report ratios up to about 4; past 3 the extra pixels cost more
// than they show. Below the high quality the canvas stops at 2: a phone's
// 3x screen then fills 2.25 times fewer pixels a frame, and text and edges
// stay sharp at arm's length.
constexpr double kMaxPixelRatio = 3.0;
constexpr double kMaxPixelRatioBelowHigh = 2.0;
constexpr int kHighQuality = 2;
// The level select's first page of previews, and the start of the next.
constexpr size_t kPreviewsAhead = 12;
// A frame after the tab was hidden can be seconds long: the game takes at
// most this much time in one step.
constexpr float kMaxFrameSeconds = 0.1f;

// ---------------------------------------------------------------- page side

EM_JS(char*, js_storage_get, (const char* key), {
    var v = null;
    try { v = window.localStorage.getItem(UTF8ToString(key)); } catch (e) { v = null; }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(int, js_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, js_storage_remove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

// The pads of the "standard" layout, up to `maxPads`: for each, its 17
// buttons (1 pressed, 0 not) then its 4 axes, at `out`. Gives the count.
EM_JS(int, js_read_gamepads, (float* out, int maxPads), {
    var pads = [];
    try { pads = navigator.getGamepads ? navigator.getGamepads() : []; } catch (e) { pads = []; }
    var n = 0;
    for (var i = 0; pads && i < pads.length && n < maxPads; ++i) {
        var p = pads[i];
        if (!p || !p.connected || p.mapping !== 'standard') continue;
        var at = (out >> 2) + n * 21;
        for (var b = 0; b < 17; ++b) HEAPF32[at + b] = p.buttons && b < p.buttons.length && p.buttons[b].pressed ? 1 : 0;
        for (var a = 0; a < 4; ++a) HEAPF32[at + 17 + a] = p.axes && a < p.axes.length ? +p.axes[a] || 0 : 0;
        ++n;
    }
    return n;
});

// The page's safe-area insets in CSS pixels (left, right, top, bottom) at
// `out`: the padding of its probe, which the page sets from
// env(safe-area-inset-*). Zero where the page has no probe.
EM_JS(void, js_safe_insets, (float* out), {
    var probe = document.getElementById('safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var px = function(v) { var f = parseFloat(v); return isFinite(f) && f > 0 ? f : 0; };
    var at = out >> 2;
    HEAPF32[at] = s ? px(s.paddingLeft) : 0;
    HEAPF32[at + 1] = s ? px(s.paddingRight) : 0;
    HEAPF32[at + 2] = s ? px(s.paddingTop) : 0;
    HEAPF32[at + 3] = s ? px(s.paddingBottom) : 0;
});

EM_JS(void, js_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, js_fatal, (const char* line), {
    if (Module.onFatal) Module.onFatal(UTF8ToString(line));
});

// The settings store's text, kept in localStorage under one key.
class LocalStorageSettings : public SettingsStorage {
public:
    explicit LocalStorageSettings(std::string key) : key_(std::move(key)) {}
    bool Read(std::string& text) override {
        char* v = js_storage_get(key_.c_str());
        if (!v) return false;
        text = v;
        std::free(v);
        return true;
    }
    bool Write(const std::string& text, std::string& error) override {
        if (js_storage_set(key_.c_str(), text.c_str())) return true;
        error = "localStorage refused the write (full or turned off)";
        return false;
    }
    bool SetAside(std::string& where) override {
        std::string text;
        if (!Read(text)) return false;
        where = "localStorage \"" + key_ + ".bad\"";
        bool ok = js_storage_set((key_ + ".bad").c_str(), text.c_str());
        js_storage_remove(key_.c_str());
        return ok;
    }
    std::string Name() const override { return "localStorage \"" + key_ + "\""; }

private:
    std::string key_;
};

// The browser's events, plus letters given through Module.play (the same
// letters as --moves), which the MoveDriver turns into key presses; then
// the widgets' pointer events, which leave the touches to the game.
class WebInput : public InputSource {
public:
    explicit WebInput(Engine& engine) : engine_(engine) {}
    BrowserInput browser;
    ScriptedInput scripted;

    void Poll(InputState& state) override {
        browser.Poll(state);
        InputState extra;
        scripted.Poll(extra);
        for (size_t k = 0; k < state.down.size(); ++k) {
            state.down[k] = state.down[k] || extra.down[k];
            state.held[k] = state.held[k] || extra.held[k];
        }
        if (state.touches.empty() && !extra.touches.empty()) {
            state.touches = extra.touches;
            state.pointer = extra.pointer;
            state.pointerDown = extra.pointerDown;
            state.pointerHeld = extra.pointerHeld;
            state.pointerUp = extra.pointerUp;
        }
#ifdef TUMBLE_HAS_WINDOW
        pointer_.Update(engine_, state);
#endif
    }

private:
    Engine& engine_;
#ifdef TUMBLE_HAS_WINDOW
    WidgetPointer pointer_;
#endif
};

struct WebApp {
    Engine engine;
    WebInput input{engine};
#ifdef TUMBLE_HAS_WINDOW
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<AudioPlayer> audio;
    std::unique_ptr<EffectPlayer> effects;  // after audio: goes first, while its context lives
    bool soundStarted = false;              // the first gesture has come
    ServerFiles serverFiles;
#endif
    std::unique_ptr<MoveDriver> driver;
    std::string queuedMoves;
    double lastMs = 0;
    long frames = 0;
    double cssWidth = 0, cssHeight = 0;
    float pixelsPerCss = 1;
    std::string reply;  // keeps strings handed to the page alive until the next call
};

WebApp* app = nullptr;

// ---------------------------------------------------------------- canvas

// Keeps the canvas's pixel size at its CSS size times the pixel ratio, so
// the picture is sharp and never stretched, whatever the phone's way up.
// The interface is laid out on the canvas's pixels, so its sizes in CSS
// pixels are the same at any ratio.
void FitCanvas(WebApp& a) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    if (w <= 0 || h <= 0) return;
    // The quality the player chose (the menus draw below it, levels at it).
    bool high = a.engine.settings().GetInt("Quality Level") >= kHighQuality;
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, high ? kMaxPixelRatio : kMaxPixelRatioBelowHigh);
    int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    bool changed = pw != a.engine.screenWidth || ph != a.engine.screenHeight || w != a.cssWidth || h != a.cssHeight;
    if (changed) {
        emscripten_set_canvas_element_size(kCanvas, pw, ph);
        a.engine.screenWidth = pw;
        a.engine.screenHeight = ph;
        a.cssWidth = w;
        a.cssHeight = h;
    }
    a.pixelsPerCss = static_cast<float>(pw / w);
    a.input.browser.SetCanvasHeight(static_cast<float>(ph));
    // The notch moves when the phone turns (the size changes then); a
    // second look now and then catches insets that come a moment later.
    if (changed || a.frames % 30 == 0) {
        float css[4] = {};
        js_safe_insets(css);
        float k = a.pixelsPerCss;
        a.engine.screenInsets = {css[0] * k, css[1] * k, css[2] * k, css[3] * k};
    }
}

Vec2 CanvasPixels(long x, long y) {
    return {static_cast<float>(x) * app->pixelsPerCss, static_cast<float>(y) * app->pixelsPerCss};
}

// ---------------------------------------------------------------- events

// The sound device (a Web Audio context, slow to make) is made once the
// first frame is out, and the browser holds it back until the player's
// first gesture; nothing plays before then.
void MakeSound() {
#ifdef TUMBLE_HAS_WINDOW
    if (!app->audio) app->audio = std::make_unique<AudioPlayer>();
    if (!app->effects) app->effects = std::make_unique<EffectPlayer>();
#endif
}

// Browsers start sound only from a tap, click or key press. Called from
// inside the gesture's event handler, so the audio context may start at
// once, and the music with it: its first slice now, not after the frame
// this tap may spend loading a scene.
void StartSoundOnFirstGesture() {
#ifdef TUMBLE_HAS_WINDOW
    if (app->soundStarted) return;
    MakeSound();
    app->soundStarted = true;
    app->audio->Update(app->engine);
#endif
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    BrowserInput& in = app->input.browser;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p = CanvasPixels(t.targetX, t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: in.TouchStart(t.identifier, p); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: in.TouchMove(t.identifier, p); break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                in.TouchEnd(t.identifier, p);
                StartSoundOnFirstGesture();
                break;
            default: in.TouchCancel(t.identifier); break;
        }
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    BrowserInput& in = app->input.browser;
    Vec2 p = CanvasPixels(e->targetX, e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            in.MouseDown(e->button, p);
            StartSoundOnFirstGesture();
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP: in.MouseUp(e->button, p); break;
        default: in.MouseMove(p); break;
    }
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    double dy = e->deltaY;
    if (e->deltaMode == DOM_DELTA_LINE) dy *= 40;
    if (e->deltaMode == DOM_DELTA_PAGE) dy *= 800;
    app->input.browser.Wheel(static_cast<float>(dy));
    return EM_TRUE;  // no page zoom on ctrl+wheel or trackpad pinch
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;  // the browser's own shortcuts
    std::optional<Key> k = BrowserInput::KeyFromCode(e->code);
    if (!k) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        app->input.browser.KeyDown(*k);
        StartSoundOnFirstGesture();
    } else {
        app->input.browser.KeyUp(*k);
    }
    return EM_TRUE;  // arrows and space do not scroll the page
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    app->input.browser.Blur();
    return EM_FALSE;
}

void ListenToThePage() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, OnWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
}

// ---------------------------------------------------------------- frames

// The pads as the page sees them this frame, into the browser input.
void ReadGamepads(WebApp& a) {
    constexpr int kMaxPads = 4, kButtons = 17, kAxes = 4;
    float raw[kMaxPads * (kButtons + kAxes)] = {};
    int n = js_read_gamepads(raw, kMaxPads);
    std::vector<GamepadState> pads;
    for (int i = 0; i < n; ++i) {
        const float* p = raw + i * (kButtons + kAxes);
        pads.push_back(BrowserInput::GamepadFromStandard({p, p + kButtons}, {p + kButtons, p + kButtons + kAxes}));
    }
    Vec2 centre(static_cast<float>(a.engine.screenWidth) * 0.5f, static_cast<float>(a.engine.screenHeight) * 0.5f);
    a.input.browser.SetGamepads(pads, centre);
}

void StartQueuedMoves(WebApp& a) {
    if (a.driver || a.queuedMoves.empty()) return;
    a.driver = std::make_unique<MoveDriver>(a.queuedMoves, a.input.scripted);
    a.queuedMoves.clear();
}

void Frame() {
    WebApp& a = *app;
    double now = emscripten_get_now();
    float dt = a.frames == 0 ? kFixedFrameTime
                             : std::clamp(static_cast<float>((now - a.lastMs) / 1000.0), 0.0f, kMaxFrameSeconds);
    a.lastMs = now;
    FitCanvas(a);
    ReadGamepads(a);
    StartQueuedMoves(a);
    if (a.driver) a.driver->BeforeFrame(a.engine);
    a.engine.Frame(dt);
#ifdef TUMBLE_HAS_WINDOW
    if (a.soundStarted) {
        a.audio->Update(a.engine);
        a.effects->Update(a.engine);
    } else if (a.frames == 1) {
        MakeSound();
    }
#endif
    if (a.driver && a.driver->Finished(a.engine)) a.driver.reset();
#ifdef TUMBLE_HAS_WINDOW
    // The level select's first previews, one a frame once the menu is up:
    // they are on hand by the time the player gets there.
    if (a.frames > 0) a.serverFiles.FetchAhead(kPreviewsAhead);
#endif
    if (++a.frames == 1) js_first_frame();
}

void Fatal(const std::string& line) {
    std::fprintf(stderr, "tumble: %s\n", line.c_str());
    js_fatal(line.c_str());
}

#ifdef TUMBLE_HAS_WINDOW
// A WebGL 2 context on the canvas, made current, and the renderer on it.
bool StartDrawing(WebApp& a, std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the renderer multisamples off-screen
    attrs.premultipliedAlpha = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (gl <= 0 || emscripten_webgl_make_context_current(gl) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "this browser cannot draw the game: it has no WebGL 2";
        return false;
    }
    a.renderer = std::make_unique<GlRenderer>();
    if (!a.renderer->Init(a.engine.contentDir, a.engine.dataDir, error)) return false;
    a.renderer->SetQualityLevel(a.engine.qualityLevel());
    a.engine.SetRenderBackend(a.renderer.get());
    std::string why;
    if (a.serverFiles.Load(a.engine.contentDir, kServerFilesList, why))
        a.renderer->textures().SetFetcher(&a.serverFiles);
    else
        std::fprintf(stderr, "tumble: %s\n", why.c_str());
    return true;
}
#endif

}  // namespace
}  // namespace tumble

// ---------------------------------------------------------------- page hooks

extern "C" {

// The level state as JSON (DumpLevelState), for tests and the curious.
EMSCRIPTEN_KEEPALIVE const char* tumble_dump_state() {
    using namespace tumble;
    app->reply = DumpLevelState(app->engine).dump();
    return app->reply.c_str();
}

// The settings store in its text form.
EMSCRIPTEN_KEEPALIVE const char* tumble_settings_text() {
    using namespace tumble;
    app->reply = SettingsStore::Serialize(app->engine.settings().values());
    return app->reply.c_str();
}

// Queues moves in the --moves letters (WASD roll, Z rewind, K save, L load
// ...); they are played as the level allows. False for an unknown letter.
EMSCRIPTEN_KEEPALIVE int tumble_play(const char* moves) {
    using namespace tumble;
    std::string m = moves ? moves : "";
    for (char c : m)
        if (std::string("WASDZRKLYwasdzrkly").find(c) == std::string::npos) return 0;
    app->queuedMoves += m;
    return 1;
}

// Sets a value in the settings store, an int or a float; it reaches
// localStorage at the end of the frame.
EMSCRIPTEN_KEEPALIVE void tumble_set_setting(const char* key, double value, int isFloat) {
    if (!key) return;
    if (isFloat)
        tumble::app->engine.settings().SetFloat(key, static_cast<float>(value));
    else
        tumble::app->engine.settings().SetInt(key, static_cast<int32_t>(value));
}

// The main camera as JSON: fieldOfView and yaw (degrees about the vertical),
// or null when the scene has none.
EMSCRIPTEN_KEEPALIVE const char* tumble_camera() {
    using namespace tumble;
    nlohmann::json j;
    if (Camera* c = app->engine.MainCamera())
        j = {{"fieldOfView", c->fieldOfView}, {"yaw", c->transform().eulerAngles().y}};
    app->reply = j.dump();
    return app->reply.c_str();
}

// The widgets on screen, topmost last, as JSON: object name, kind, text for
// a Text, and the rectangle in CSS pixels from the page's top-left corner,
// where a tap lands on it.
EMSCRIPTEN_KEEPALIVE const char* tumble_widgets() {
    using namespace tumble;
    Engine& e = app->engine;
    RectLayout layout(e.screenWidth, e.screenHeight, e.screenInsets);
    nlohmann::json list = nlohmann::json::array();
    float k = app->pixelsPerCss;
    for (const PlacedWidget& p : layout.Place(e)) {
        nlohmann::json w = {{"name", p.object->name},
                            {"left", p.rect.min.x / k},
                            {"top", (static_cast<float>(e.screenHeight) - p.rect.max.y) / k},
                            {"width", p.rect.width() / k},
                            {"height", p.rect.height() / k}};
        if (auto* t = dynamic_cast<Text*>(p.widget)) w["text"] = t->text;
        w["kind"] = dynamic_cast<Button*>(p.widget) ? "button" : dynamic_cast<Text*>(p.widget) ? "text" : "other";
        list.push_back(std::move(w));
    }
    app->reply = list.dump();
    return app->reply.c_str();
}

// True when the level has come to rest (LevelAtRest).
EMSCRIPTEN_KEEPALIVE int tumble_at_rest() { return tumble::LevelAtRest(tumble::app->engine); }

// True when no queued move is waiting or under way.
EMSCRIPTEN_KEEPALIVE int tumble_moves_done() { return !tumble::app->driver && tumble::app->queuedMoves.empty(); }

EMSCRIPTEN_KEEPALIVE long tumble_frame_count() { return tumble::app->frames; }

// True once the level's stored solution has been played through in the
// background, so a hint on its way answers without a search.
EMSCRIPTEN_KEEPALIVE int tumble_hint_ready() {
    auto* assist = tumble::app->engine.FindObjectOfType<tumble::AssistScript>();
    return assist && assist->traced();
}

// The interface's pictures asked for since the scene began, as JSON: name
// to "ready", "loading" or "missing".
EMSCRIPTEN_KEEPALIVE const char* tumble_textures() {
    using namespace tumble;
    nlohmann::json j = nlohmann::json::object();
#ifdef TUMBLE_HAS_WINDOW
    if (app->renderer)
        for (const auto& [name, status] : app->renderer->textures().Statuses())
            j[name] = status == TextureCache::Status::Ready ? "ready" : status == TextureCache::Status::Loading ? "loading" : "missing";
#endif
    app->reply = j.dump();
    return app->reply.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace tumble;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    std::string why;
    if (!ParseOptions(args, options, why)) {
        Fatal(why);
        return 2;
    }
    options.contentDir = kContentDir;
    options.dataDir = kDataDir;

    app = new WebApp();  // lives as long as the page
    Engine& engine = app->engine;
    engine.log.SetEcho(true);  // the browser console
    if (!Boot(engine, options, "/tumble", why)) {
        Fatal(why);
        return 2;
    }
    engine.SetSettings(std::make_unique<SettingsStore>(std::make_unique<LocalStorageSettings>(kSettingsKey), &engine.log));
    engine.SetExtras(std::make_unique<SettingsStore>(std::make_unique<LocalStorageSettings>(kExtrasKey), &engine.log));
    MoveColourGlyphsSettingToExtras(engine.settings(), engine.extras());
    int level = options.levelGiven ? options.level : 0;
    if (level >= engine.sceneCountInBuildSettings()) {
        Fatal("level " + std::to_string(level) + ": the build has " + std::to_string(engine.sceneCountInBuildSettings()) +
              " scenes");
        return 2;
    }
    AddMenuNavigation(engine);
    if (!engine.LoadSceneNow(level, &why)) {
        Fatal(why);
        return 2;
    }
    engine.SetInputSource(&app->input);
    FitCanvas(*app);
#ifdef TUMBLE_HAS_WINDOW
    if (!StartDrawing(*app, why)) {
        Fatal(why);
        return 1;
    }
#endif
    ListenToThePage();
    emscripten_set_main_loop(Frame, 0, EM_FALSE);
    return 0;
}
