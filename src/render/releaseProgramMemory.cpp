#include "render/releaseProgramMemory.h"
#include <IrrCompileConfig.h>
#include <IVideoDriver.h>
#include <COpenGLSLMaterialRenderer.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>
#include <algorithm>

namespace vostrel
{
    namespace render
    {
        namespace
        {
            // The engine's renderers keep their program names protected; a member pointer taken
            // in a derived class reads them on any renderer of the class.
            struct SGlslProgramName : irr::video::COpenGLSLMaterialRenderer
            {
                static GLuint& of(irr::video::COpenGLSLMaterialRenderer& renderer)
                {
                    return renderer.*(&SGlslProgramName::Program2);
                }
            };

            // Entries of OpenGL 2.0, from the running library (this source may be compiled after
            // a header that declared no prototypes for them).
            template <typename T>
            T glEntryPoint(const char* name)
            {
                return reinterpret_cast<T>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
            }
        }

        irr::u32 releaseProgramMemory(irr::video::IVideoDriver* driver, const std::vector<irr::s32>& glslMaterialTypes)
        {
            if (driver == nullptr || driver->getDriverType() != irr::video::EDT_OPENGL)
                return 0;
            const auto getAttachedShaders = glEntryPoint<PFNGLGETATTACHEDSHADERSPROC>("glGetAttachedShaders");
            const auto detachShader = glEntryPoint<PFNGLDETACHSHADERPROC>("glDetachShader");
            const auto deleteShader = glEntryPoint<PFNGLDELETESHADERPROC>("glDeleteShader");
            if (getAttachedShaders == nullptr || detachShader == nullptr || deleteShader == nullptr)
                return 0;
            irr::u32 released = 0;
            for (irr::s32 type : glslMaterialTypes)
            {
                irr::video::IMaterialRenderer* renderer =
                    type >= 0 ? driver->getMaterialRenderer(static_cast<irr::u32>(type)) : nullptr;
                if (renderer == nullptr)
                    continue;
                // Every high-level material of the OpenGL driver is one of these.
                const GLuint program =
                    SGlslProgramName::of(*static_cast<irr::video::COpenGLSLMaterialRenderer*>(renderer));
                if (program == 0)
                    continue;
                GLuint shaders[8];
                GLsizei count = 0;
                getAttachedShaders(program, 8, &count, shaders);
                for (GLsizei i = 0; i < std::min<GLsizei>(count, 8); ++i)
                {
                    detachShader(program, shaders[i]);
                    deleteShader(shaders[i]);
                    ++released;
                }
            }
            return released;
        }
    }
}
