/*
 * Owns coroutine frames and steps each one when its wait is over. Start takes the frame out of a
 * Task and runs it to its first suspension; after that RunFrameStep and RunEndOfFrame ask Ready
 * about the entries and pass the ripe ones to Resume, which stamps the new wait through Arm.
 * Stopping only sets a dead flag; Sweep later erases the entry and destroys its frame. depth_
 * counts the loops and steps on the stack, so task code may start or stop tasks while others are
 * being stepped.
 */
#include "platform/tasks/scheduler.h"

#include "platform/core/log.h"

#include <algorithm>

namespace tumble {

namespace {
// Game time is summed from float frame steps, so a wait of exactly one
// second after sixty 1/60 s frames may fall short by a rounding error.
constexpr double kTimeSlack = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    // A coroutine handle does not free its frame by itself, so tasks still suspended must be
    // destroyed here.
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

TaskId Scheduler::Start(const void* owner, const LifeToken& life, std::string name, Task task) {
    // An empty task yields id 0, which matches no entry because nextId_ starts at 1.
    if (!task.Valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = owner;
    entry->life = life;
    entry->name = std::move(name);
    entry->handle = task.Release();
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    // Copied before the first step: a task that finishes in it may be swept inside Resume, and e
    // is then gone.
    TaskId id{e.id};
    Resume(e);
    return id;
}

// Turns a duration into a deadline: 2 seconds asked for at game time 10 give until = 12.
void Scheduler::Arm(Entry& e) {
    WaitState& w = e.handle.promise().wait;
    w.frame = time_.frameCount;
    if (w.kind == WaitKind::GameSeconds) w.until = time_.time + w.seconds;
    if (w.kind == WaitKind::RealSeconds) w.until = time_.unscaledTime + w.seconds;
}

void Scheduler::Resume(Entry& e) {
    ++depth_;
    // Clears the old wait, so a step that records none leaves kind None, which Ready treats like
    // NextFrame.
    e.handle.promise().wait = WaitState{};
    e.handle.resume();
    --depth_;
    auto& p = e.handle.promise();
    // Tested before done(), which is also true after an exception, so that the failure gets
    // logged.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            if (log_) log_->Log("task " + e.name + " failed: " + ex.what());
        } catch (...) {
            if (log_) log_->Log("task " + e.name + " failed");
        }
        e.dead = true;
    } else if (e.handle.done()) {
        e.dead = true;
    } else {
        Arm(e);
    }
    // May free e, so nothing after this line may use it.
    if (depth_ == 0) Sweep();
}

bool Scheduler::Ready(const Entry& e, bool endOfFrame) const {
    if (e.dead || e.life.expired()) return false;
    const WaitState& w = e.handle.promise().wait;
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame && w.frame <= time_.frameCount;
    // Holds back a wait begun in this same frame, so even a wait of zero seconds lasts until the
    // next one.
    if (w.kind == WaitKind::EndOfFrame || w.frame >= time_.frameCount) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameSeconds: return time_.time + kTimeSlack >= w.until;
        case WaitKind::RealSeconds: return time_.unscaledTime + kTimeSlack >= w.until;
        case WaitKind::Until: return !w.condition || w.condition();
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void Scheduler::RunFrameStep() {
    ++depth_;
    // Tasks started during this loop ran their first step already and wait
    // for a later frame, so the size taken here is enough.
    size_t n = entries_.size();
    // Goes by index because a resumed task may start others and push_back may move the vector's
    // storage. The Entry objects stay where they are behind their unique_ptrs.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.life.expired()) e.dead = true;
        if (Ready(e, false)) Resume(e);
    }
    --depth_;
    Sweep();
}

void Scheduler::RunEndOfFrame() {
    ++depth_;
    size_t n = entries_.size();
    // Each entry is visited once, so a task that waits for the end of the frame again is resumed a
    // frame later.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (Ready(e, true)) Resume(e);
    }
    --depth_;
    Sweep();
}

void Scheduler::StopByName(const void* owner, std::string_view name) {
    for (auto& e : entries_)
        if (e->owner == owner && e->name == name) e->dead = true;
    Sweep();
}

void Scheduler::Stop(TaskId id) {
    for (auto& e : entries_)
        if (e->id == id.value) e->dead = true;
    Sweep();
}

void Scheduler::StopAllOf(const void* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->dead = true;
    Sweep();
}

void Scheduler::StopAll() {
    for (auto& e : entries_) e->dead = true;
    Sweep();
}

bool Scheduler::IsRunning(TaskId id) const {
    for (auto& e : entries_)
        if (e->id == id.value) return !e->dead && !e->life.expired();
    return false;
}

int Scheduler::CountOf(const void* owner, std::string_view name) const {
    int n = 0;
    for (auto& e : entries_)
        if (!e->dead && e->owner == owner && e->name == name) ++n;
    return n;
}

int Scheduler::CountNamed(std::string_view name) const {
    int n = 0;
    for (auto& e : entries_)
        if (!e->dead && !e->life.expired() && e->name == name) ++n;
    return n;
}

size_t Scheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e->dead) ++n;
    return n;
}

// Waits due at 5.0 and 3.2 give 3.2; adding one task that waits for the next frame makes the
// answer -1.
double Scheduler::OnlyGameSecondsDue() const {
    double due = -1.0;
    for (auto& e : entries_) {
        if (e->dead || e->life.expired()) continue;
        const WaitState& w = e->handle.promise().wait;
        if (w.kind != WaitKind::GameSeconds) return -1.0;
        if (due < 0.0 || w.until < due) due = w.until;
    }
    return due;
}

void Scheduler::Sweep() {
    // A running coroutine may stop itself; its frame is destroyed only once
    // no task step is on the stack.
    if (depth_ > 0) return;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) {
        if (!e->dead) return false;
        if (e->handle) e->handle.destroy();
        return true;
    });
    entries_.erase(it, entries_.end());
}

}  // namespace tumble
