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
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}

private:
    friend class Engine;
    friend class Scene;
    bool awake_ = false;
    bool started_ = false;
};

template <class Self>
using BehaviourOf = ComponentOf<Self, Behaviour>;

// Sends `name` to every behaviour on `root` and its active descendants that
// answers to it, depth first. With an argument, only methods taking one run.
void BroadcastMessage(class GameObject& root, std::string_view name);
void BroadcastMessage(class GameObject& root, std::string_view name, const std::any& arg);
// The same on one object only (no descendants).
void SendMessage(class GameObject& target, std::string_view name);
void SendMessage(class GameObject& target, std::string_view name, const std::any& arg);

}  // namespace tumble
