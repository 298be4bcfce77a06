#pragma once
// Plays a move string through the real controls, one letter at a time:
// W A S D are key presses, Z the rewind control, R the R key, K and L the
// save and load controls (each after pausing, as they sit on the pause
// panel), Y the redo control. Each letter is given on the
// first frame after the previous one at which its control would work (for
// moves: the player idle and input read), and never before the level's
// controls have started. A letter whose control does not answer within 10 s
// of game time ends the run and is reported by failure(). After the last
// letter the run goes on until the level is at rest, at most 10 s.

#include <string>

namespace tumble {

class Engine;
class ScriptedInput;

class MoveDriver {
public:
    MoveDriver(std::string moves, ScriptedInput& input) : moves_(std::move(moves)), input_(input) {}

    // Call before each frame; presses the next letter when it can.
    void BeforeFrame(Engine& engine);
    // Call after each frame. True once every letter is given and the level
    // has settled (or 10 s of game time passed without progress).
    bool Finished(Engine& engine);
    size_t given() const { return next_; }
    const std::string& moves() const { return moves_; }
    // Why the run stopped before its last letter; empty when every letter was given.
    const std::string& failure() const { return failure_; }

private:
    bool Ready(Engine& engine, char letter) const;
    std::string moves_;
    ScriptedInput& input_;
    size_t next_ = 0;
    double waitStart_ = -1;
    std::string failure_;
};

}  // namespace tumble
