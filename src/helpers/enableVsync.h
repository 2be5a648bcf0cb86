#pragma once

namespace vostrel
{
    // Makes the buffer swaps of the current OpenGL context wait for the display, through the
    // swap-control extension the GLX implementation offers (EXT, then MESA, then SGI). The engine
    // itself always sends the SGI request, which software OpenGL under an X server without swap
    // control answers with an X error (GLXBadContextTag); so the device is created without vsync
    // and this is called instead. display: the X display of the context (the engine's exposed
    // video data, borrowed); window: its drawable. False when no extension is offered (the frame
    // pacer then keeps the frame rate) or the request was refused.
    bool enableVsync(void* display, unsigned long window);
}
