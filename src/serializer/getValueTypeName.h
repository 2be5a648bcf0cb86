#pragma once
#include "serializer/EValueType.h"

namespace vostrel
{
    namespace serializer
    {
        // The name of a value type ("string", "u8", ... "quaternion"), as used for the element
        // names of the XML form; null for a number outside 1 to 17.
        const wchar_t* getValueTypeName(int type);
    }
}
