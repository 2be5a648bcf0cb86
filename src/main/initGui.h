#pragma once

namespace vostrel
{
    class IMainClass;

    // The skin font's font string: the classic faces first, then the ones Linux has
    // (DejaVu's regular faces have the style "Book").
    extern const char* const SkinFontSpec;

    // Set-up step: a second font manager (with the device's logger) for the hub, the stack
    // observer that keeps the skin font sized to the window, and the element factory of the
    // program's own widgets.
    void initGui(IMainClass* main);
}
