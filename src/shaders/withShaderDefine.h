#pragma once
#include <string>

namespace vostrel
{
    namespace shaders
    {
        // The program text with "#define <name>" as its second line when its first line is the
        // "#version" line (which must come first), else as its first line.
        std::string withShaderDefine(const std::string& text, const char* name);
    }
}
