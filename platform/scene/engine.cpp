/*
 * Runs the frame loop and carries scene objects from creation to freeing. New hierarchies go
 * through Wake, which registers their colliders, bodies and behaviours before running Awake on
 * them; Step later gives behaviours their Start and then their per-frame calls. Destroy only
 * marks, and DestroyMarked frees at the end of the frame through DestroyNow, the same path a scene
 * unload takes. Handlers may add or remove behaviours while a loop walks the lists, so removal
 * leaves null slots, loops go by index, and CloseBehaviourHoles packs the lists later.
 */
#include "platform/scene/engine.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/template.h"

#include <algorithm>
#include <utility>

namespace tumble {

namespace {
// The object's behaviours in component order, as a copy: their handlers may
// add components.
std::vector<Behaviour*> BehavioursOf(const GameObject& o) {
    std::vector<Behaviour*> out;
    for (const auto& c : o.components())
        if (c->kind() == Component::Kind::Behaviour) out.push_back(static_cast<Behaviour*>(c.get()));
    return out;
}
}  // namespace

// Both stores start non-null because settings() and extras() dereference them. The persistent
// scene takes build index -1, outside the range LoadScene accepts.
Engine::Engine()
    : scheduler_(time, &log),
      settings_(std::make_unique<SettingsStore>()),
      extras_(std::make_unique<SettingsStore>()),
      persistent_(std::make_unique<Scene>(this, -1, "DontDestroyOnLoad")) {}

Engine::~Engine() {
    scheduler_.StopAll();
    UnloadActive();
    std::vector<GameObject*> all;
    for (auto& o : persistent_->objects()) all.push_back(o.get());
    DestroyNow(all);
}

ComponentRegistry& Engine::registry() { return registry_; }

const Template* Engine::FindTemplate(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- frame

void Engine::Frame(float realSeconds) {
    while (fastForward && fastForward()) {
        // Step renders only when renderer_ is set, so clearing it skips the drawing; code that
        // asks renderBackend() meanwhile sees a headless engine. The pointer must be back before
        // the frame proper.
        RenderBackend* shown = renderer_;
        renderer_ = nullptr;
        Step(kFixedFrameTime);
        renderer_ = shown;
    }
    Step(realSeconds);
}

void Engine::Step(float realSeconds) {
    time.Advance(realSeconds);

    // 1. scene load asked for during the previous frame
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before loading, so a LoadScene call made by an Awake of the new scene stays
        // queued for the next frame instead of being wiped.
        pendingLoad_ = -1;
        LoadSceneNow(index);
    }

    // 2. input
    if (inputSource_) inputSource_->Poll(input);

    // 3. physics
    if (time.deltaTime > 0.0f) Dispatch(physics.Step(time.deltaTime));

    // 4. first-frame steps, then per-frame steps
    RunStarts();
    // The count is taken once: behaviours added by an Update wait for the next frame. Slots are
    // read by index because a push_back may move the array. A behaviour created after RunStarts is
    // not started, so its LateUpdate and OnPostRender are held back too.
    size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updaters_[i];
        if (b && b->started_ && b->enabled && b->gameObject().activeInHierarchy()) b->Update();
    }

    // 5. frame tasks and timed calls
    scheduler_.RunFrameStep();

    // 6. after-frame steps
    n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = lateUpdaters_[i];
        if (b && b->started_ && b->enabled && b->gameObject().activeInHierarchy()) b->LateUpdate();
    }

    // 7. render, after-render steps, end-of-frame tasks
    if (renderer_) renderer_->Render(*this);
    n = postRenderers_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = postRenderers_[i];
        if (b && b->started_ && b->enabled && b->gameObject().activeInHierarchy()) b->OnPostRender();
    }
    // Comes before the removals, so a task waiting for the end of the frame still finds objects
    // marked during it alive.
    scheduler_.RunEndOfFrame();

    // 8. removals
    DestroyMarked();
    if (settings_) settings_->Flush();
    if (extras_) extras_->Flush();
}

void Engine::PhysicsOnlyFrame(float realSeconds) {
    time.Advance(realSeconds);
    if (time.deltaTime > 0.0f) Dispatch(physics.Step(time.deltaTime));
}

bool Engine::DriftFrames(float realSeconds, int frames) {
    // Worked out by hand, since the clock must not move until the drift is granted: 0.02 s at time
    // scale 0.5 asks for steps of 0.01. DriftClear is asked last, so a paused clock never reaches
    // it.
    const float dt = realSeconds * time.timeScale;
    if (frames <= 0 || dt <= 0.0f || !physics.DriftClear(dt, frames)) return false;
    for (int i = 0; i < frames; ++i) time.Advance(realSeconds);
    return true;
}

void Engine::RunStarts() {
    // Index loop: objects created by a Start are started in the same pass.
    ++startsDepth_;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Behaviour* b = unstarted_[i];
        // A behaviour that is disabled, hidden or not yet awake stays in the list and is tried
        // again in the next pass.
        if (!b || b->started_ || !b->awake_ || !b->enabled) continue;
        if (!b->gameObject().activeInHierarchy()) continue;
        b->started_ = true;
        b->Start();
    }
    // Only the outermost pass packs the list; a nested one would shift the slots under the index
    // of the pass around it.
    if (--startsDepth_ == 0) std::erase_if(unstarted_, [](const Behaviour* b) { return !b || b->started_; });
}

void Engine::Dispatch(const std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& e : events) {
        GameObject& self = e.self->gameObject();
        auto list = BehavioursOf(self);
        for (Behaviour* b : list) {
            // Physics runs before RunStarts, so a trigger may reach a behaviour that is awake but
            // not started. The flags are read at each turn, as an earlier handler may have
            // disabled this one.
            if (!b->awake_ || !b->enabled) continue;
            if (e.enter)
                b->OnTriggerEnter(*e.other);
            else
                b->OnTriggerExit(*e.other);
        }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<std::string> scenes, SceneBuilder builder) {
    buildList_ = std::move(scenes);
    builder_ = std::move(builder);
}

bool Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        log.Log("Scene with build index " + std::to_string(buildIndex) +
                " couldn't be loaded: the build has " + std::to_string(sceneCountInBuildSettings()) + " scenes");
        return false;
    }
    // There is one slot, so the last request before the next frame wins: asking for 1 and then 2
    // loads only 2.
    pendingLoad_ = buildIndex;
    return true;
}

bool Engine::LoadSceneNow(int buildIndex, std::string* errorOut) {
    std::string error;
    std::unique_ptr<Scene> scene;
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings())
        error = "no scene with build index " + std::to_string(buildIndex);
    else if (!builder_)
        error = "no scene builder";
    else
        scene = builder_(*this, buildIndex, error);
    if (!scene) {
        // Nothing half-built is left running: the current scene goes on.
        log.Log("scene load failed: " + error);
        if (errorOut) *errorOut = error;
        return false;
    }
    SetActiveScene(std::move(scene));
    return true;
}

std::unique_ptr<Scene> Engine::NewScene(int buildIndex, std::string name) {
    return std::make_unique<Scene>(this, buildIndex, std::move(name));
}

// The scene must not be null. It becomes active before its roots are woken, since an Awake that
// calls CreateObject or Instantiate puts new roots into active_.
void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    UnloadActive();
    active_ = std::move(scene);
    for (GameObject* root : active_->Roots()) Wake(*root);
}

void Engine::UnloadActive() {
    if (!active_) return;
    std::vector<GameObject*> all;
    for (auto& o : active_->objects()) all.push_back(o.get());
    DestroyNow(all);
    marked_.erase(std::remove_if(marked_.begin(), marked_.end(),
                                 [&](GameObject* o) { return o->scene() == active_.get(); }),
                  marked_.end());
    active_.reset();
    CloseBehaviourHoles();
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    if (!active_) active_ = NewScene(-1, "Untitled");
    Scene* scene = parent && parent->scene() ? parent->scene() : active_.get();
    GameObject& o = scene->CreateObject(std::move(name), parent);
    Wake(o);
    return o;
}

GameObject& Engine::Instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
    return Instantiate(t.root(), position, rotation, parent);
}

GameObject& Engine::Instantiate(GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    if (!active_) active_ = NewScene(-1, "Untitled");
    std::vector<std::unique_ptr<GameObject>> made;
    GameObject& root = CopyHierarchy(original, made, registry_);
    Scene* scene = parent && parent->scene() ? parent->scene() : active_.get();
    for (auto& o : made) scene->Adopt(std::move(o));
    if (parent) root.transform().SetParent(&parent->transform(), false);
    // World position and rotation are set after parenting, so the parent's transform does not
    // shift them, and before Wake, so Awake already sees the final place.
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    Wake(root);
    return root;
}

void Engine::Wake(GameObject& root) {
    std::vector<GameObject*> order;
    root.Walk(true, [&](GameObject& o) {
        order.push_back(&o);
        return true;
    });
    // Two passes: all objects are registered before the first Awake, so it can find active
    // behaviours further down the hierarchy with FindObjectOfType. Activity is asked at each
    // object's turn, so one hidden by an earlier Awake sleeps until shown.
    for (GameObject* o : order) Register(*o);
    for (GameObject* o : order)
        if (o->activeInHierarchy()) AwakeObject(*o);
}

void Engine::Register(GameObject& o) {
    if (o.woken_) return;
    o.woken_ = true;
    for (auto& c : o.components_) {
        switch (c->kind()) {
            case Component::Kind::Collider: physics.AddCollider(static_cast<Collider*>(c.get())); break;
            case Component::Kind::RigidBody: physics.AddBody(static_cast<RigidBody*>(c.get())); break;
            case Component::Kind::Behaviour:
                AddBehaviour(static_cast<Behaviour*>(c.get()));
                break;
            case Component::Kind::Part: break;
        }
    }
}

void Engine::AwakeObject(GameObject& o) {
    // Awake may add components or create objects.
    auto list = BehavioursOf(o);
    for (Behaviour* b : list) {
        if (b->awake_) continue;
        // Marked before the call: if Awake hides and shows its own object, OnShown comes back here
        // and must not run it again.
        b->awake_ = true;
        b->Awake();
    }
}

void Engine::OnShown(GameObject& object) {
    // An object not yet registered is left to Wake. The walk covers only objects active in the
    // hierarchy, so showing a child of a hidden parent wakes nothing until the parent is shown.
    if (!object.woken_) return;
    object.Walk(false, [&](GameObject& o) {
        AwakeObject(o);
        return true;
    });
}

void Engine::OnComponentAdded(Component& component) {
    GameObject& o = component.gameObject();
    // Components attached before Wake are picked up by Register; later ones are registered at
    // once.
    if (!o.woken_) return;
    if (component.kind() == Component::Kind::Collider) physics.AddCollider(static_cast<Collider*>(&component));
    if (component.kind() == Component::Kind::RigidBody) physics.AddBody(static_cast<RigidBody*>(&component));
    if (component.kind() == Component::Kind::Behaviour) {
        auto* b = static_cast<Behaviour*>(&component);
        AddBehaviour(b);
        if (o.activeInHierarchy()) {
            b->awake_ = true;
            b->Awake();
        }
    }
}

void Engine::Destroy(GameObject& object) {
    if (object.markedForDestroy_) return;
    object.Walk(true, [&](GameObject& o) {
        o.markedForDestroy_ = true;
        return true;
    });
    // Only the top is listed. Destroying a child and then its parent leaves both in marked_, and
    // DestroyMarked skips the child; the other way round, the child is already marked and returns
    // early.
    marked_.push_back(&object);
}

void Engine::DestroyMarked() {
    // OnDestroy may mark more objects; those go in the same pass.
    while (!marked_.empty()) {
        std::vector<GameObject*> roots;
        roots.swap(marked_);
        for (GameObject* r : roots) {
            // A root whose ancestor is also marked goes with that ancestor.
            bool covered = false;
            for (GameObject* p = r->parentObject(); p; p = p->parentObject())
                if (std::find(roots.begin(), roots.end(), p) != roots.end()) covered = true;
            if (covered) continue;
            std::vector<GameObject*> all;
            r->Walk(true, [&](GameObject& o) {
                all.push_back(&o);
                return true;
            });
            DestroyNow(all);
        }
    }
    CloseBehaviourHoles();
}

void Engine::DestroyNow(const std::vector<GameObject*>& objects) {
    // These OnDestroy calls come before any of the set is freed, so a handler can still reach the
    // other objects in it.
    for (GameObject* o : objects) Unregister(*o);
    // Find the tops of the set before anything is freed: freeing a top frees
    // its whole subtree.
    std::vector<GameObject*> members(objects.begin(), objects.end());
    std::sort(members.begin(), members.end(), std::less<>());
    std::vector<GameObject*> tops;
    for (GameObject* o : objects)
        if (!o->parentObject() ||
            !std::binary_search(members.begin(), members.end(), o->parentObject(), std::less<>()))
            tops.push_back(o);
    for (GameObject* o : tops) {
        // A surviving parent must drop its link to the child before the child is freed.
        if (o->parentObject()) o->transform().SetParent(nullptr, false);
        Scene* s = o->scene();
        if (!s) continue;
        auto taken = s->Take(*o);
        for (auto& t : taken) {
            t->transform_.children_.clear();
            t->transform_.parent_ = nullptr;
        }
    }
}

void Engine::Unregister(GameObject& o) {
    for (auto& c : o.components_) {
        if (c->kind() == Component::Kind::Behaviour) {
            auto* b = static_cast<Behaviour*>(c.get());
            // Only a behaviour that had Awake gets OnDestroy; one on an object never shown goes
            // without it. Tasks are stopped afterwards, which also catches those OnDestroy
            // started.
            if (b->awake_ && o.woken_) b->OnDestroy();
            scheduler_.StopAllOf(b);
            RemoveBehaviour(b);
        }
    }
    // A second pass, so the object's colliders and bodies are still in the physics world while
    // OnDestroy runs.
    for (auto& c : o.components_) {
        if (c->kind() == Component::Kind::Collider) physics.RemoveCollider(static_cast<Collider*>(c.get()));
        if (c->kind() == Component::Kind::RigidBody) physics.RemoveBody(static_cast<RigidBody*>(c.get()));
    }
    o.woken_ = false;
}

void Engine::AddBehaviour(Behaviour* b) {
    behaviours_.push_back(b);
    unstarted_.push_back(b);
    if (b->updates_) updaters_.push_back(b);
    if (b->lateUpdates_) lateUpdaters_.push_back(b);
    if (b->postRenders_) postRenderers_.push_back(b);
}

void Engine::RemoveBehaviour(Behaviour* b) {
    // Holes, not erasures: a frame loop may be walking these lists.
    for (std::vector<Behaviour*>* list : {&behaviours_, &unstarted_, &updaters_, &lateUpdaters_, &postRenderers_})
        std::replace(list->begin(), list->end(), b, static_cast<Behaviour*>(nullptr));
    behaviourHoles_ = true;
}

void Engine::CloseBehaviourHoles() {
    // Costs one test when nothing was removed. unstarted_ is left out because RunStarts drops its
    // own null slots.
    if (!std::exchange(behaviourHoles_, false)) return;
    for (std::vector<Behaviour*>* list : {&behaviours_, &updaters_, &lateUpdaters_, &postRenderers_})
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene() && root.scene() != persistent_.get()) root.scene()->MoveHierarchyTo(root, *persistent_);
}

GameObject* Engine::FindWithTag(const std::string& tag) {
    // The persistent scene is searched first, so its object wins when both scenes hold the tag.
    for (Scene* s : {persistent_.get(), active_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects())
            if (o->tag == tag && o->activeInHierarchy() && !o->isMarkedForDestroy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : {persistent_.get(), active_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects())
            if (o->tag == tag && o->activeInHierarchy() && !o->isMarkedForDestroy()) out.push_back(o.get());
    }
    return out;
}

Camera* Engine::MainCamera() {
    // Here the active scene comes first, so its own main camera wins over a persistent one.
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects())
            if (o->activeInHierarchy())
                if (auto* c = o->GetComponent<Camera>(); c && c->isMain && c->enabled) return c;
    }
    return nullptr;
}

void Engine::SetQualityLevel(int level) {
    // Levels run from 0 to 2: 5 becomes 2 and -1 becomes 0.
    quality_ = std::clamp(level, 0, 2);
    if (renderer_) renderer_->SetQualityLevel(quality_);
}

}  // namespace tumble
