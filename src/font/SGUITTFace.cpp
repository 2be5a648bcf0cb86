/*
 * Destroying the shared face ends its FreeType face, if one is set.
 */
#include "font/SGUITTFace.h"

namespace irr
{
    namespace gui
    {
        SGUITTFace::~SGUITTFace()
        {
            if (face)
                FT_Done_Face(face);
        }
    }
}
