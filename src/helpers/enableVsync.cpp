/*
 * Turns on vsync for the current GLX context by trying three swap-control extensions in a fixed
 * order. The first one that is listed in the screen's extension string and whose function resolves
 * is used. hasGlxExtension matches whole words in that list, and glxFunction looks each entry
 * point up by name.
 */
#include "helpers/enableVsync.h"
#include <cstring>
#include <string>
#include <X11/Xlib.h>
#include <GL/glx.h>

namespace vostrel
{
    namespace
    {
        // The extension is listed as a whole word (GLX_EXT_swap_control is a prefix of
        // GLX_EXT_swap_control_tear).
        bool hasGlxExtension(const char* list, const char* name)
        {
            if (list == nullptr)
                return false;
            // Padding both ends lets the first and last names match in the same way as the middle
            // ones.
            const std::string extensions = std::string(" ") + list + " ";
            return extensions.find(std::string(" ") + name + " ") != std::string::npos;
        }

        template <typename Function>
        Function glxFunction(const char* name)
        {
            return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
        }
    }

    bool enableVsync(void* display, unsigned long window)
    {
        Display* x = static_cast<Display*>(display);
        // The swap-interval calls act on the current context, so without one there is nothing to
        // set.
        if (x == nullptr || window == 0 || glXGetCurrentContext() == nullptr)
            return false;
        const char* extensions = glXQueryExtensionsString(x, DefaultScreen(x));
        if (hasGlxExtension(extensions, "GLX_EXT_swap_control"))
        {
            using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
            if (auto swapInterval = glxFunction<SwapIntervalExt>("glXSwapIntervalEXT"))
            {
                // This function returns nothing, so reaching it counts as success.
                swapInterval(x, static_cast<GLXDrawable>(window), 1);
                return true;
            }
        }
        if (hasGlxExtension(extensions, "GLX_MESA_swap_control"))
        {
            using SwapIntervalMesa = int (*)(unsigned int);
            if (auto swapInterval = glxFunction<SwapIntervalMesa>("glXSwapIntervalMESA"))
                return swapInterval(1) == 0;
        }
        if (hasGlxExtension(extensions, "GLX_SGI_swap_control"))
        {
            using SwapIntervalSgi = int (*)(int);
            if (auto swapInterval = glxFunction<SwapIntervalSgi>("glXSwapIntervalSGI"))
                return swapInterval(1) == 0;
        }
        return false;
    }
}
