#pragma once

namespace vostrel
{
    class IMainClass;

    // Runs the set-up steps of the program in their fixed order. No step reports failure: each
    // logs its own problems and leaves its service missing.
    void initApplication(IMainClass* main);
}
