/*
 * Copies an A8R8G8B8 image into a subrectangle of an OpenGL texture with glTexSubImage2D, after
 * clipping the image to the texture. The 2D texture binding and the four unpack parameters it
 * changes are read first and written back afterwards, so the caller finds them as they were. The
 * image stays locked only for the upload.
 */
#include "helpers/uploadTextureArea.h"
#include <IrrCompileConfig.h>
#include <IImage.h>
#include <ITexture.h>
#include <COpenGLTexture.h>
#include <GL/gl.h>
#include <algorithm>

namespace vostrel
{
    bool uploadTextureArea(irr::video::ITexture* texture, irr::video::IImage* image, const irr::core::position2di& at)
    {
        if (texture == nullptr || image == nullptr || texture->getDriverType() != irr::video::EDT_OPENGL ||
            texture->getColorFormat() != irr::video::ECF_A8R8G8B8 ||
            image->getColorFormat() != irr::video::ECF_A8R8G8B8)
            return false;
        // The static cast rests on the driver check above. Name 0 is never an OpenGL texture
        // object.
        const GLuint name = static_cast<irr::video::COpenGLTexture*>(texture)->getOpenGLTextureName();
        if (name == 0)
            return false;
        const irr::core::dimension2du& textureSize = texture->getSize();
        const irr::core::dimension2du& imageSize = image->getDimension();
        // The part of the image that falls inside the texture.
        const irr::s32 left = std::max(0, -at.X);
        const irr::s32 top = std::max(0, -at.Y);
        const irr::s32 right =
            std::min(static_cast<irr::s32>(imageSize.Width), static_cast<irr::s32>(textureSize.Width) - at.X);
        const irr::s32 bottom =
            std::min(static_cast<irr::s32>(imageSize.Height), static_cast<irr::s32>(textureSize.Height) - at.Y);
        // An image wholly outside the texture writes nothing and still counts as success.
        if (right <= left || bottom <= top)
            return true;
        const void* pixels = image->lock();
        if (pixels == nullptr)
            return false;
        GLint bound = 0;
        GLint alignment = 4;
        GLint rowLength = 0;
        GLint skipPixels = 0;
        GLint skipRows = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
        glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
        glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The pitch over the 4 bytes of a pixel is the row length, so GL steps a whole image row
        // even when only a part of each row is sent. The skip values start the read at (left,
        // top).
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(image->getPitch() / 4));
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, left);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, top);
        // The engine uploads its images top row first: the texture's row y is the image's row y.
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.X + left, at.Y + top, right - left, bottom - top, GL_BGRA,
                        GL_UNSIGNED_BYTE, pixels);
        // Restoring the saved unpack state and binding leaves GL as the caller had it.
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        image->unlock();
        return true;
    }
}
