#pragma once
// Plays a move string into the running level through the real controls (a
// MoveDriver), either at once (fixed-step frames run unseen before the next
// engine frame, so the following picture shows where the moves lead) or at
// normal speed, a letter whenever its control would work, frame by frame.
// While it plays, the engine's input is the replay's (see ReplayInput); at
// the end of the moves, or on Stop, the engine gets its own back.

#include "game/assist/ReplayInput.h"
#include "game/level/MoveDriver.h"

#include <memory>
#include <string>

namespace tumble {

class Engine;

class Replay {
public:
    enum class Speed { AtOnce, Normal };

    Replay() = default;
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    ~Replay() { Stop(); }

    void Begin(Engine& engine, std::string moves, Speed speed);
    // Never from inside the engine's frame-start call (the replay's own).
    void Stop();
    // True from Begin until the moves have ended or Stop.
    bool playing() const { return engine_ && !finished_; }
    // Moves given so far.
    size_t given() const { return driver_ ? driver_->given() : 0; }

    // Frames one Frame call may run unseen before it shows one.
    static constexpr long kMaxUnseenFrames = 60L * 600;

private:
    bool BeforeFrame();

    Engine* engine_ = nullptr;
    InputSource* saved_ = nullptr;
    ReplayInput input_;
    std::unique_ptr<MoveDriver> driver_;
    Speed speed_ = Speed::Normal;
    bool begun_ = false;
    long unseen_ = 0;
    bool finished_ = false;
};

}  // namespace tumble
