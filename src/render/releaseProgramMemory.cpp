#include "render/releaseProgramMemory.h"
#include <IrrCompileConfig.h>
#include <IVideoDriver.h>
#include <COpenGLSLMaterialRenderer.h>
#include <COpenGLShaderMaterialRenderer.h>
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

            struct SAssemblyProgramNames : irr::video::COpenGLShaderMaterialRenderer
            {
                static GLuint& vertex(irr::video::COpenGLShaderMaterialRenderer& renderer)
                {
                    return renderer.*(&SAssemblyProgramNames::VertexShader);
                }
                static irr::core::array<GLuint>& pixel(irr::video::COpenGLShaderMaterialRenderer& renderer)
                {
                    return renderer.*(&SAssemblyProgramNames::PixelShader);
                }
            };

            // Entries of OpenGL 2.0 and of the assembly programs, from the running library (this
            // source may be compiled after a header that declared no prototypes for them).
            template <typename T>
            T glEntryPoint(const char* name)
            {
                return reinterpret_cast<T>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
            }

            const irr::video::E_MATERIAL_TYPE AssemblyMaterials[] = {
                irr::video::EMT_NORMAL_MAP_SOLID,
                irr::video::EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR,
                irr::video::EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA,
                irr::video::EMT_PARALLAX_MAP_SOLID,
                irr::video::EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR,
                irr::video::EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA};
        }

        irr::u32 releaseProgramMemory(irr::video::IVideoDriver* driver, const std::vector<irr::s32>& glslMaterialTypes)
        {
            if (driver == nullptr || driver->getDriverType() != irr::video::EDT_OPENGL)
                return 0;
            const auto getAttachedShaders = glEntryPoint<PFNGLGETATTACHEDSHADERSPROC>("glGetAttachedShaders");
            const auto detachShader = glEntryPoint<PFNGLDETACHSHADERPROC>("glDetachShader");
            const auto deleteShader = glEntryPoint<PFNGLDELETESHADERPROC>("glDeleteShader");
            const auto deletePrograms = glEntryPoint<PFNGLDELETEPROGRAMSARBPROC>("glDeleteProgramsARB");
            if (getAttachedShaders == nullptr || detachShader == nullptr || deleteShader == nullptr ||
                deletePrograms == nullptr)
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
            // The three renderers of each kind share the first one's programs: every name is
            // cleared in each of them (a cleared renderer binds none and draws as its base
            // material), each program is deleted once.
            std::vector<GLuint> programs;
            for (irr::video::E_MATERIAL_TYPE type : AssemblyMaterials)
            {
                irr::video::IMaterialRenderer* renderer = driver->getMaterialRenderer(type);
                if (renderer == nullptr)
                    continue;
                auto* assembly = static_cast<irr::video::COpenGLShaderMaterialRenderer*>(renderer);
                GLuint& vertex = SAssemblyProgramNames::vertex(*assembly);
                programs.push_back(vertex);
                vertex = 0;
                irr::core::array<GLuint>& pixel = SAssemblyProgramNames::pixel(*assembly);
                for (irr::u32 i = 0; i < pixel.size(); ++i)
                {
                    programs.push_back(pixel[i]);
                    pixel[i] = 0;
                }
            }
            std::sort(programs.begin(), programs.end());
            programs.erase(std::unique(programs.begin(), programs.end()), programs.end());
            for (GLuint program : programs)
                if (program != 0)
                {
                    deletePrograms(1, &program);
                    ++released;
                }
            return released;
        }
    }
}
