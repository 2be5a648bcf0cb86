#pragma once
#include <string>

namespace vostrel
{
    namespace font
    {
        // One font file of a font list, with the family and style names the file declares.
        struct SFontFile
        {
            SFontFile(const std::string& newFamily, const std::string& newStyle, const std::string& newFile)
                : family(newFamily), style(newStyle), file(newFile)
            {}

            std::string family;
            std::string style;
            std::string file;
        };
    }
}
