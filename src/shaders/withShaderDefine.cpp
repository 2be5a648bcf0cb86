/*
 * Inserts a #define line into GLSL text right after a leading #version line, which must stay
 * first, or else at the very start.
 */
#include "shaders/withShaderDefine.h"

namespace vostrel
{
    namespace shaders
    {
        std::string withShaderDefine(const std::string& text, const char* name)
        {
            const std::string line = std::string("#define ") + name + "\n";
            const size_t start = text.find_first_not_of(" \t\r\n");
            if (start != std::string::npos && text.compare(start, 8, "#version") == 0)
            {
                const size_t end = text.find('\n', start);
                if (end == std::string::npos)
                    return text + "\n" + line;
                // For example, "#version 120\nvoid main" becomes "#version 120\n#define X\nvoid
                // main".
                return text.substr(0, end + 1) + line + text.substr(end + 1);
            }
            return line + text;
        }
    }
}
