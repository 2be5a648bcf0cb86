#pragma once
#include <string>

namespace vostrel
{
    namespace font
    {
        // One font file of a font list, with the family and style names the file declares.
        struct SFontFile
        {
            SFontFile(const std::string& family, const std::string& style, const std::string& file)
                : Family(family), Style(style), File(file)
            {}

            std::string Family;
            std::string Style;
            std::string File;
        };
    }
}
