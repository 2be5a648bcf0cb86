/*
 * Limits drawing to one rectangle with the GL scissor test, or lifts the limit when given null.
 * glEnable, glDisable and glScissor are found once with dlsym in the running process; if any of
 * them is missing, calls do nothing.
 */
#include "shaders/setAtlasScissor.h"
#include <dlfcn.h>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            using GlEnable = void (*)(unsigned int);
            using GlScissor = void (*)(int, int, int, int);
            const unsigned int GlScissorTest = 0x0C11;

            struct SScissorEntries
            {
                GlEnable enable = nullptr;
                GlEnable disable = nullptr;
                GlScissor scissor = nullptr;
                bool loaded = false;
            };

            // The engine loads libGL; its entries are taken from the running process.
            SScissorEntries& scissorEntries()
            {
                static SScissorEntries gl;
                if (!gl.loaded)
                {
                    gl.loaded = true;
                    gl.enable = reinterpret_cast<GlEnable>(dlsym(RTLD_DEFAULT, "glEnable"));
                    gl.disable = reinterpret_cast<GlEnable>(dlsym(RTLD_DEFAULT, "glDisable"));
                    gl.scissor = reinterpret_cast<GlScissor>(dlsym(RTLD_DEFAULT, "glScissor"));
                }
                return gl;
            }
        }

        void setAtlasScissor(const irr::core::rect<irr::s32>* area)
        {
            const SScissorEntries& gl = scissorEntries();
            if (gl.enable == nullptr || gl.disable == nullptr || gl.scissor == nullptr)
                return;
            if (area == nullptr)
            {
                gl.disable(GlScissorTest);
                return;
            }
            // glScissor takes x, y, width and height in window coordinates, with y counted from
            // the bottom, and the corner is passed unchanged. A rectangle from (0, 0) to (512,
            // 256) becomes a 512 by 256 box at the origin. The box is set before the test is
            // enabled.
            gl.scissor(area->UpperLeftCorner.X, area->UpperLeftCorner.Y, area->getWidth(), area->getHeight());
            gl.enable(GlScissorTest);
        }
    }
}
