#pragma once
// Game time. Every frame of the headless runner is exactly 1/60 s; the window measures real time.
struct Time {
    float deltaTime = 0;  // this frame (the fixed step while fixed updates run)
    float fixedDeltaTime = 1.f / 60.f;
    double time = 0;  // game seconds since the engine started
    long frameCount = 0;
    int targetFrameRate = 60;
};
