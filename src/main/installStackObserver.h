#pragma once

namespace vostrel
{
    class IMainClass;

    // The skin font's specification: the first choices, then the families installed on Linux.
    extern const char* const kSkinFontSpec;

    // Puts the default stack observer on the command stack: the GUI root, the hub's font manager,
    // 65 rows, 120 columns and kSkinFontSpec. Nothing without a GUI environment or font manager.
    void installStackObserver(IMainClass* main);
}
