#include "font/SGUITTFace.h"

namespace irr
{
    namespace gui
    {
        SGUITTFace::~SGUITTFace()
        {
            if (Face)
                FT_Done_Face(Face);
            delete[] fileBytes;
        }
    }
}
