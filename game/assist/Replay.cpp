#include "game/assist/Replay.h"

#include "platform/scene/engine.h"

namespace tumble {

void Replay::Begin(Engine& engine, std::string moves, Speed speed) {
    Stop();
    engine_ = &engine;
    speed_ = speed;
    begun_ = false;
    unseen_ = 0;
    finished_ = false;
    saved_ = engine.inputSource();
    input_.scripted = ScriptedInput{};
    input_.real = speed == Speed::Normal ? saved_ : nullptr;
    driver_ = std::make_unique<MoveDriver>(std::move(moves), input_.scripted);
    engine.SetInputSource(&input_);
    engine.fastForward = [this] { return BeforeFrame(); };
}

void Replay::Stop() {
    if (!engine_) return;
    engine_->fastForward = nullptr;
    if (!finished_) engine_->SetInputSource(saved_);
    engine_ = nullptr;
    driver_.reset();
    finished_ = false;
}

bool Replay::BeforeFrame() {
    if (finished_) return false;
    Engine& e = *engine_;
    // Each call follows a frame: the last one shown, or the unseen one just run.
    if (begun_ && driver_->Finished(e)) {
        finished_ = true;
        unseen_ = 0;
        e.SetInputSource(saved_);
        return false;
    }
    begun_ = true;
    driver_->BeforeFrame(e);
    if (speed_ == Speed::Normal) return false;
    if (++unseen_ < kMaxUnseenFrames) return true;
    // A very long replay shows a picture now and then, and goes on.
    unseen_ = 0;
    return false;
}

}  // namespace tumble
