/*
 * Binds an OpenGL texture to texture unit 4 outside the engine's own texture handling. The GL
 * entry points are looked up once through glXGetProcAddressARB or glXGetProcAddress, found in the
 * running process, and cached in a static table. The unit counts as available only when all three
 * entries were found. A bind saves the active unit, binds on unit 4 and then restores the saved
 * unit.
 */
#include "shaders/glUnit4.h"
#include <IrrCompileConfig.h>
#include <ITexture.h>
#include <COpenGLTexture.h>
#include <dlfcn.h>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            using GetProcAddress = void* (*)(const unsigned char*);
            using ActiveTexture = void (*)(GLenum);
            using BindTexture = void (*)(GLenum, GLuint);
            using GetIntegerv = void (*)(GLenum, GLint*);

            struct SGlEntries
            {
                ActiveTexture activeTexture = nullptr;
                BindTexture bindTexture = nullptr;
                GetIntegerv getIntegerv = nullptr;
                bool loaded = false;
            };

            // The engine loads libGL; its entries are taken from the running process.
            SGlEntries& entries()
            {
                static SGlEntries gl;
                if (!gl.loaded)
                {
                    // Set before the lookup, so a failed lookup is not retried on later calls.
                    gl.loaded = true;
                    void* symbol = dlsym(RTLD_DEFAULT, "glXGetProcAddressARB");
                    if (symbol == nullptr)
                        symbol = dlsym(RTLD_DEFAULT, "glXGetProcAddress");
                    if (symbol != nullptr)
                    {
                        GetProcAddress get = reinterpret_cast<GetProcAddress>(symbol);
                        gl.activeTexture = reinterpret_cast<ActiveTexture>(
                            get(reinterpret_cast<const unsigned char*>("glActiveTexture")));
                        gl.bindTexture =
                            reinterpret_cast<BindTexture>(get(reinterpret_cast<const unsigned char*>("glBindTexture")));
                        gl.getIntegerv =
                            reinterpret_cast<GetIntegerv>(get(reinterpret_cast<const unsigned char*>("glGetIntegerv")));
                    }
                }
                return gl;
            }
        }

        bool glUnit4Available()
        {
            const SGlEntries& gl = entries();
            return gl.activeTexture != nullptr && gl.bindTexture != nullptr && gl.getIntegerv != nullptr;
        }

        unsigned int openGLTextureName(irr::video::ITexture* texture)
        {
            if (texture == nullptr || texture->getDriverType() != irr::video::EDT_OPENGL)
                return 0;
            // The driver type check makes the downcast to COpenGLTexture valid; a texture of
            // another driver gives 0, as does a null texture.
            return static_cast<irr::video::COpenGLTexture*>(texture)->getOpenGLTextureName();
        }

        bool bindTextureToUnit4(irr::video::ITexture* texture)
        {
            const GLuint name = openGLTextureName(texture);
            if (name == 0 || !glUnit4Available())
                return false;
            const SGlEntries& gl = entries();
            // Restoring the previous active unit leaves the engine's own record of the active unit
            // correct. GL_TEXTURE0 is the value used if nothing is written.
            GLint previous = GL_TEXTURE0;
            gl.getIntegerv(GL_ACTIVE_TEXTURE, &previous);
            // GL numbers texture units consecutively, so GL_TEXTURE0 + 4 is unit 4.
            gl.activeTexture(GL_TEXTURE0 + 4);
            gl.bindTexture(GL_TEXTURE_2D, name);
            gl.activeTexture(static_cast<GLenum>(previous));
            return true;
        }
    }
}
