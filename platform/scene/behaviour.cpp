/*
 * Lets behaviours run methods and frame tasks by name. CallByName looks a name up in the class's
 * method table, and messages and timed calls both end there. Coroutines are handed to the engine's
 * scheduler with this behaviour as their owner, and Invoke is itself a small coroutine that waits
 * and then calls. The scheduler is reached through the owning object, so none of the task calls
 * work before the component is attached to one.
 */
#include "platform/scene/behaviour.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace tumble {

// Classes that register no names share this one empty table, which lives as long as the program,
// so the reference stays valid.
const MethodTable& Behaviour::Methods() const {
    static const MethodTable empty;
    return empty;
}

TaskId Behaviour::StartCoroutine(Task task, std::string name) {
    return engine().scheduler().Start(this, gameObject().life(), std::move(name), std::move(task));
}

// The task runs under its registered name, which is what lets StopCoroutine find it by that name
// later. An unknown name gives a default TaskId.
TaskId Behaviour::StartCoroutine(std::string_view name) {
    const auto& routines = Methods().routines;
    auto it = routines.find(name);
    if (it == routines.end()) return {};
    return StartCoroutine(it->second(*this), std::string(name));
}

void Behaviour::StopCoroutine(std::string_view name) { engine().scheduler().StopByName(this, name); }
void Behaviour::StopCoroutine(TaskId id) { engine().scheduler().Stop(id); }
void Behaviour::StopAllCoroutines() { engine().scheduler().StopAllOf(this); }
bool Behaviour::IsRunning(TaskId id) const { return engine().scheduler().IsRunning(id); }

namespace {
// The prefix keeps a timed call apart from a routine of the same name: StopCoroutine("Fire")
// leaves Invoke("Fire") pending, and CancelInvoke("Fire") leaves the routine running.
std::string InvokeName(std::string_view name) { return "Invoke:" + std::string(name); }

// The name is taken by value because the coroutine outlives the call that started it; a view could
// dangle after the first wait.
Task InvokeRoutine(Behaviour* self, std::string name, float delay, float repeat, bool repeating) {
    // Only a repeating call with no delay skips this wait, so its first call happens before
    // InvokeRepeating returns. With delay 2 and repeat 5, the calls come at about 2, 7 and 12
    // seconds.
    if (delay > 0.0f || !repeating) co_await WaitForSeconds{delay};
    for (;;) {
        self->CallByName(name);
        if (!repeating) co_return;
        co_await WaitForSeconds{repeat};
    }
}
}  // namespace

void Behaviour::Invoke(std::string_view name, float delaySeconds) {
    StartCoroutine(InvokeRoutine(this, std::string(name), delaySeconds, 0.0f, false), InvokeName(name));
}

void Behaviour::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds) {
    StartCoroutine(InvokeRoutine(this, std::string(name), delaySeconds, repeatSeconds, true), InvokeName(name));
}

void Behaviour::CancelInvoke(std::string_view name) { StopCoroutine(InvokeName(name)); }

void Behaviour::CancelInvoke() {
    // Timed calls are tasks whose names start with "Invoke:".
    for (const auto& [n, _] : Methods().calls) StopCoroutine(InvokeName(n));
}

bool Behaviour::CallByName(std::string_view name) {
    const MethodTable& table = Methods();
    // Most behaviours answer no name: a broadcast passes them by without a lookup.
    if (table.calls.empty() && table.routines.empty()) return false;
    // Plain methods come first: a name found in both tables runs the method and leaves the routine
    // alone. For a routine, true means it was started, not that it has finished.
    auto it = table.calls.find(name);
    if (it != table.calls.end()) {
        it->second(*this);
        return true;
    }
    // A routine can be started by a message too.
    if (table.routines.contains(name)) {
        StartCoroutine(name);
        return true;
    }
    return false;
}

// There is no fallback here: a name registered only as a plain method or as a routine returns
// false, and the argument is not dropped to make it fit.
bool Behaviour::CallByName(std::string_view name, const std::any& arg) {
    const auto& calls = Methods().callsWithArg;
    if (calls.empty()) return false;
    auto it = calls.find(name);
    if (it == calls.end()) return false;
    it->second(*this, arg);
    return true;
}

namespace {
template <class F>
void Down(GameObject& root, F&& f) {
    // Collect first: a handler may create or reparent objects.
    std::vector<Behaviour*> targets;
    root.Survey(false, [&](GameObject& o) {
        // The kind field is set by Behaviour's own constructor, which is what makes the unchecked
        // cast valid.
        for (const auto& c : o.components())
            if (c->kind() == Component::Kind::Behaviour) targets.push_back(static_cast<Behaviour*>(c.get()));
        return true;
    });
    // Behaviours added by a handler during this loop are not in the list and miss this message.
    // The list holds plain pointers, so the collected components must stay alive until the loop
    // ends.
    for (Behaviour* b : targets) f(*b);
}
}  // namespace

void BroadcastMessage(GameObject& root, std::string_view name) {
    Down(root, [&](Behaviour& b) { b.CallByName(name); });
}

void BroadcastMessage(GameObject& root, std::string_view name, const std::any& arg) {
    Down(root, [&](Behaviour& b) { b.CallByName(name, arg); });
}

void SendMessage(GameObject& target, std::string_view name) {
    for (Behaviour* b : target.GetComponents<Behaviour>()) b->CallByName(name);
}

void SendMessage(GameObject& target, std::string_view name, const std::any& arg) {
    for (Behaviour* b : target.GetComponents<Behaviour>()) b->CallByName(name, arg);
}

}  // namespace tumble
