#pragma once
// Frame time. deltaTime is scaled by timeScale; unscaledDeltaTime is not.
// Headless runs use a fixed step (1/60 s by default) for both, so real-time
// waits advance by the fixed step and never by the wall clock.

namespace tumble {

struct Time {
    float timeScale = 1.0f;
    float deltaTime = 0.0f;          // seconds of game time in this frame
    float unscaledDeltaTime = 0.0f;  // seconds of real time in this frame
    double time = 0.0;               // game seconds since start
    double unscaledTime = 0.0;       // real seconds since start
    long frameCount = 0;

    void Advance(float realSeconds) {
        unscaledDeltaTime = realSeconds;
        deltaTime = realSeconds * timeScale;
        time += deltaTime;
        unscaledTime += realSeconds;
        ++frameCount;
    }
};

inline constexpr float kFixedFrameTime = 1.0f / 60.0f;

}  // namespace tumble
