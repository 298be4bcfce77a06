#pragma once
// Runs frame tasks and timed calls. Tasks are kept in start order and are
// resumed in that order once per frame. Each task belongs to an owner (a
// behaviour) and has a name; stopping by name stops every task of that name
// on that owner, however it was started. Stopped or finished tasks are
// removed after the loop that noticed them, never while it runs.

#include "platform/core/time.h"
#include "platform/scene/ref.h"
#include "platform/tasks/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tumble {

class DebugLog;

struct TaskId {
    uint64_t value = 0;
};

class Scheduler {
public:
    explicit Scheduler(const Time& time, DebugLog* log = nullptr) : time_(time), log_(log) {}
    ~Scheduler();

    // Runs the first step now. `owner` is an opaque key (the behaviour);
    // `life` ends the task when its object is gone.
    TaskId Start(const void* owner, const LifeToken& life, std::string name, Task task);

    void StopByName(const void* owner, std::string_view name);
    void Stop(TaskId id);
    void StopAllOf(const void* owner);
    void StopAll();
    bool IsRunning(TaskId id) const;
    int CountOf(const void* owner, std::string_view name) const;
    // Running tasks of that name on any owner.
    int CountNamed(std::string_view name) const;
    size_t Count() const;
    // When every live task waits for game seconds (none for the next frame,
    // a condition, real time or the frame's end), the game time at which the
    // first of them is due; otherwise (or with no task at all) a negative
    // number. A caller that knows nothing else changes from frame to frame
    // may let the frames before then go by unplayed.
    double OnlyGameSecondsDue() const;

    // Frame step 5: resume tasks whose wait (begun in an earlier frame) is over.
    void RunFrameStep();
    // Frame step 7: resume tasks waiting for the end of the frame.
    void RunEndOfFrame();

private:
    struct Entry {
        uint64_t id;
        const void* owner;
        std::weak_ptr<const int> life;
        std::string name;
        Task::Handle handle;
        bool dead = false;
    };
    // Resumes one step and records its new wait; marks it dead when done.
    void Resume(Entry& e);
    void Arm(Entry& e);
    bool Ready(const Entry& e, bool endOfFrame) const;
    void Sweep();

    const Time& time_;
    DebugLog* log_;
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace tumble
