#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <IReferenceCounted.h>
#include <irrTypes.h>
#include <memory>

namespace irr
{
    namespace gui
    {
        // A FreeType face and the file bytes it reads from, shared by every font of one file
        // (one reference per font).
        struct SGUITTFace : public virtual IReferenceCounted
        {
            SGUITTFace() = default;
            SGUITTFace(const SGUITTFace&) = delete;
            SGUITTFace& operator=(const SGUITTFace&) = delete;
            ~SGUITTFace() override;

            FT_Face face = nullptr;
            // Freed after the face is done (the destructor ends the face first).
            std::unique_ptr<FT_Byte[]> fileBytes;
            FT_Long fileSize = 0;
        };
    }
}
