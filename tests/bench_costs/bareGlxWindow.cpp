// The least a named OpenGL window costs on this machine, for the start figures of bench_costs.py:
// an X connection, the frame buffer configuration the engine asks for (glXChooseFBConfig, which
// loads the OpenGL driver), a window of its visual, named and mapped. Nothing else: no engine, no
// context, no drawing. It then waits until it is ended by a signal.
//
// Usage: bareGlxWindow <title>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: bareGlxWindow <title>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "bareGlxWindow: no X display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    // The engine's first request for the program's window (no alpha, 16 depth bits, double
    // buffered, no stencil, no multisampling, no stereo).
    const int attributes[] = {GLX_RENDER_TYPE,
                              GLX_RGBA_BIT,
                              GLX_RED_SIZE,
                              4,
                              GLX_GREEN_SIZE,
                              4,
                              GLX_BLUE_SIZE,
                              4,
                              GLX_ALPHA_SIZE,
                              0,
                              GLX_DEPTH_SIZE,
                              16,
                              GLX_DOUBLEBUFFER,
                              True,
                              GLX_STENCIL_SIZE,
                              0,
                              GLX_SAMPLE_BUFFERS,
                              0,
                              GLX_SAMPLES,
                              0,
                              GLX_STEREO,
                              False,
                              None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    XVisualInfo* visual = configs != nullptr ? glXGetVisualFromFBConfig(display, configs[0]) : nullptr;
    if (visual == nullptr)
    {
        std::fprintf(stderr, "bareGlxWindow: no OpenGL visual\n");
        return 1;
    }
    XSetWindowAttributes windowAttributes;
    std::memset(&windowAttributes, 0, sizeof(windowAttributes));
    windowAttributes.colormap = XCreateColormap(display, RootWindow(display, screen), visual->visual, AllocNone);
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, 640, 480, 0, visual->depth,
                                        InputOutput, visual->visual, CWColormap | CWBorderPixel, &windowAttributes);
    XStoreName(display, window, argv[1]);
    XMapWindow(display, window);
    XFlush(display);
    pause();
    return 0;
}
