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
    void initApplication(IMainClass* main, const SetupStepListener& afterEachStep = {});
}
