#pragma once
// The engine: services and the frame loop. One frame, in this order:
//   1. apply a pending scene load (asked for during the previous frame);
//   2. read input;
//   3. physics step with the scaled frame time (skipped when it is 0):
//      gravity, then trigger events, enters before leaves;
//   4. pending first-frame steps (Start), then every Update;
//   5. frame tasks and timed calls whose wait is over;
//   6. LateUpdate;
//   7. render, OnPostRender, tasks waiting for the end of the frame;
//   8. destroy what was marked; flush changed settings (both stores).
// Everything runs on one thread. Order among objects is creation order.

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/storage/settings_store.h"
#include "platform/tasks/scheduler.h"
#include "platform/ui/screen_insets.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

namespace tumble {

class Camera;

// What the window layer gives the engine. The null backend draws nothing.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(Engine& engine) = 0;
    virtual void SetQualityLevel(int /*level*/) {}
    // Draws `camera`'s view (no interface) into an off-screen target of
    // width x height with a 16-bit depth buffer and reads it back: RGBA,
    // 8 bits per channel, rows from the top. False when it cannot (headless).
    virtual bool RenderToImage(Engine& /*engine*/, Camera& /*camera*/, int /*width*/, int /*height*/,
                               std::vector<uint8_t>& /*rgba*/) {
        return false;
    }
};

// Builds the dormant scene for a build index, or returns null and says why.
using SceneBuilder = std::function<std::unique_ptr<Scene>(Engine&, int buildIndex, std::string& error)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    DebugLog log;
    Random random;
    InputState input;
    PhysicsWorld physics;

    Scheduler& scheduler() { return scheduler_; }
    ComponentRegistry& registry();
    // Templates by name, loaded from the content folder; they live for the run.
    std::unordered_map<std::string, std::unique_ptr<Template>> templates;
    const Template* FindTemplate(const std::string& name) const;
    // Where the shipped data/ is, and the persistent data folder (no trailing slash).
    std::string contentDir;
    std::string dataDir;
    SettingsStore& settings() { return *settings_; }
    void SetSettings(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }
    // The game's own settings beside those (its additions to the rules), in
    // a store of their own so the one above holds only the rules' keys.
    // Flushed at the same point of the frame.
    SettingsStore& extras() { return *extras_; }
    void SetExtras(std::unique_ptr<SettingsStore> store) { extras_ = std::move(store); }

    // ---- frame loop ----
    void SetInputSource(InputSource* source) { inputSource_ = source; }
    InputSource* inputSource() const { return inputSource_; }
    void SetRenderBackend(RenderBackend* backend) { renderer_ = backend; }
    // Null when headless.
    RenderBackend* renderBackend() const { return renderer_; }
    // Advances one frame of `realSeconds` (the fixed step when headless).
    void Frame(float realSeconds = kFixedFrameTime);
    // A frame of `realSeconds` in which only the clock and the physics step
    // run (bodies move, trigger events reach their behaviours): no input,
    // per-frame or after-frame step, task, render or removal. For a caller
    // that knows none of those would change anything in that frame.
    void PhysicsOnlyFrame(float realSeconds);
    // `frames` such frames at once where the physics world shows that no
    // trigger event would come of them (PhysicsWorld::DriftClear): the clock
    // advances and the bodies move as those frames would move them. False,
    // and nothing done, where it cannot show that.
    bool DriftFrames(float realSeconds, int frames);
    // Catching up (a replay played faster than it is shown): while set, each
    // Frame first calls it, and each time it answers true runs one frame of
    // the fixed step without rendering, then calls it again; once it answers
    // false the frame proper runs. Its owner clears it, never from inside it.
    std::function<bool()> fastForward;

    // ---- scenes ----
    void SetBuildList(std::vector<std::string> scenes, SceneBuilder builder);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    Scene* activeScene() { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Asks for a load at the start of the next frame. A build index that does
    // not exist is refused (false) and logged; the current scene goes on.
    bool LoadScene(int buildIndex);
    // Loads at once (start-up, tests). False and a log line on failure.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    // Makes `scene` the active one at once (tests build scenes in code).
    void SetActiveScene(std::unique_ptr<Scene> scene);
    std::unique_ptr<Scene> NewScene(int buildIndex, std::string name);

    // ---- objects ----
    // A new root (or child) object in the active scene, awake at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Copies a template's hierarchy at a world position and rotation under
    // `parent` (null: a root of the active scene). Creation steps run now.
    GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Copies a live object's hierarchy the same way.
    GameObject& Instantiate(GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Marks the object and its descendants; they go at the end of the frame.
    void Destroy(GameObject& object);
    // Moves the object's root hierarchy into the scene that is never unloaded.
    void DontDestroyOnLoad(GameObject& object);
    // Wakes a hierarchy built into a scene: registers its parts and runs
    // Awake on its active objects, depth first.
    void Wake(GameObject& root);

    // Active objects of the active and the persistent scene, creation order.
    GameObject* FindWithTag(const std::string& tag);
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T>
    T* FindObjectOfType() {
        for (Behaviour* b : behaviours_)
            if (b && b->gameObject().activeInHierarchy())
                if (auto* t = ComponentAs<T>(b)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        for (Behaviour* b : behaviours_)
            if (b && b->gameObject().activeInHierarchy() && !b->gameObject().isMarkedForDestroy())
                if (auto* t = ComponentAs<T>(b)) out.push_back(t);
        return out;
    }
    // Components that are not behaviours (cameras, colliders), in object order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) {
        std::vector<T*> out;
        auto scan = [&](Scene* s) {
            if (!s) return;
            for (auto& o : s->objects())
                if (includeInactive || o->activeInHierarchy())
                    for (T* t : o->GetComponents<T>()) out.push_back(t);
        };
        scan(persistent_.get());
        scan(active_.get());
        return out;
    }
    Camera* MainCamera();

    // ---- graphics ----
    int qualityLevel() const { return quality_; }
    void SetQualityLevel(int level);
    int screenWidth = 720;
    int screenHeight = 1280;
    ScreenInsets screenInsets;  // set by the page on a phone; none on the desktop

    // Hooks for the object model (called by GameObject).
    void OnShown(GameObject& object);
    void OnComponentAdded(Component& component);

    // All behaviours in creation order (null slots are removed ones).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

private:
    void Step(float realSeconds);
    void RunStarts();
    void Dispatch(const std::vector<TriggerEvent>& events);
    void DestroyMarked();
    void DestroyNow(const std::vector<GameObject*>& objects);
    void UnloadActive();
    void Register(GameObject& o);
    void Unregister(GameObject& o);
    void AwakeObject(GameObject& o);
    void AddBehaviour(Behaviour* b);
    void RemoveBehaviour(Behaviour* b);
    void CloseBehaviourHoles();

    Scheduler scheduler_;
    ComponentRegistry registry_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<SettingsStore> extras_;
    InputSource* inputSource_ = nullptr;
    RenderBackend* renderer_ = nullptr;
    std::vector<std::string> buildList_;
    SceneBuilder builder_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingLoad_ = -1;
    std::vector<Behaviour*> behaviours_;
    // The behaviours not yet started, in the order of behaviours_ (the first-frame
    // pass looks only at these), and whether behaviours_ has holes to close.
    std::vector<Behaviour*> unstarted_;
    // The behaviours whose class declares each per-frame step, in the order
    // of behaviours_: the frame's loops look only at these.
    std::vector<Behaviour*> updaters_;
    std::vector<Behaviour*> lateUpdaters_;
    std::vector<Behaviour*> postRenderers_;
    int startsDepth_ = 0;
    bool behaviourHoles_ = false;
    std::vector<GameObject*> marked_;
    int quality_ = 0;
};

}  // namespace tumble
