#pragma once
// Base of the game's behaviours. The engine calls, per object in creation
// order:
//   Awake        creation step, inside the call that created the object;
//   Start        first-frame step, before the object's first Update; all
//                pending Starts of a frame run before any Update of it;
//   Update, LateUpdate, OnPostRender (after the camera has drawn);
//   OnTriggerEnter / OnTriggerExit with the other collider;
//   OnDestroy    when the object is removed at the end of a frame.
// Per-frame steps run only while the behaviour is enabled and its object is
// active in the hierarchy.

#include "platform/scene/component.h"
#include "platform/scene/method_table.h"
#include "platform/tasks/scheduler.h"

#include <any>
#include <type_traits>
#include <string>
#include <string_view>

namespace tumble {

class Collider;

class Behaviour : public Component {
public:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnPostRender() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDestroy() {}

    // The names this class answers to; see MethodTable.
    virtual const MethodTable& Methods() const;

    // Frame tasks owned by this behaviour. The first step runs inside the call.
    TaskId StartCoroutine(Task task, std::string name = {});
    // Starts the routine registered under `name`; an unknown name does nothing.
    TaskId StartCoroutine(std::string_view name);
    void StopCoroutine(std::string_view name);
    void StopCoroutine(TaskId id);
    void StopAllCoroutines();
    bool IsRunning(TaskId id) const;

    // Calls the named method once after `delaySeconds` of game time.
    void Invoke(std::string_view name, float delaySeconds);
    // Calls it every `repeatSeconds`, the first time after `delaySeconds`
    // (at once when that is 0).
    void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();

    // Runs this behaviour's method of that name, if it has one. True if it did.
    bool CallByName(std::string_view name);
    bool CallByName(std::string_view name, const std::any& arg);

    bool isAwake() const { return awake_; }
    bool isStarted() const { return started_; }

protected:
    Behaviour() : Component(Kind::Behaviour) {}
    Behaviour(const Behaviour& other) : Component(other) {}

private:
    friend class Engine;
    friend class Scene;
    bool awake_ = false;
    bool started_ = false;

protected:
    // Which per-frame steps the concrete class declares (BehaviourOf sets
    // them); a class made otherwise gets every step called.
    bool updates_ = true;
    bool lateUpdates_ = true;
    bool postRenders_ = true;
};

// The base every behaviour derives from as BehaviourOf<Self>. It notes which
// per-frame steps Self (or a class between it and Behaviour) declares, so the
// engine's loops pass by the empty ones without looking at the hierarchy.
template <class Self>
class BehaviourOf : public ComponentOf<Self, Behaviour> {
protected:
    BehaviourOf() { NoteSteps(); }
    BehaviourOf(const BehaviourOf& other) : ComponentOf<Self, Behaviour>(other) { NoteSteps(); }

private:
    using Step = void (Behaviour::*)();
    void NoteSteps() {
        this->updates_ = !std::is_same_v<decltype(&Self::Update), Step>;
        this->lateUpdates_ = !std::is_same_v<decltype(&Self::LateUpdate), Step>;
        this->postRenders_ = !std::is_same_v<decltype(&Self::OnPostRender), Step>;
    }
};

// Sends `name` to every behaviour on `root` and its active descendants that
// answers to it, depth first. With an argument, only methods taking one run.
void BroadcastMessage(class GameObject& root, std::string_view name);
void BroadcastMessage(class GameObject& root, std::string_view name, const std::any& arg);
// The same on one object only (no descendants).
void SendMessage(class GameObject& target, std::string_view name);
void SendMessage(class GameObject& target, std::string_view name, const std::any& arg);

}  // namespace tumble
