#pragma once
#include <functional>

namespace vostrel
{
    class IMainClass;

    // Called after each set-up step with the step's name, while the steps run.
    using SetupStepListener = std::function<void(const char* stepName)>;

    // Runs the set-up steps of the program in their fixed order. No step reports failure: each
    // logs its own problems and leaves its service missing. A listener, when given, hears of each
    // step as soon as it has run (the start-up tests follow the order through it).
    // Before each step and after the last one it looks for a close request (isCloseRequested):
    // when one has come, the remaining steps are skipped but for the removal of stale temporary
    // files (initStaleFiles), the log says after which step, and the result is false (the caller
    // skips the game's start-up too). True when every step ran; the steps the first frame does
    // not need (the shadow renderer, initSceneRenderer) are then handed to the main object, which
    // runs them after its first frame (IMainClass::addStepAfterFirstFrame).
    bool initApplication(IMainClass* main, const SetupStepListener& afterEachStep = {});
}
