/*
 * Maps a value type number to its XML element name by table lookup.
 */
#include "serializer/getValueTypeName.h"

namespace vostrel
{
    namespace serializer
    {
        const wchar_t* getValueTypeName(int type)
        {
            static const wchar_t* const names[] = {
                L"string", L"wstring", L"u8",  L"u16",  L"u32",       L"u64",       L"s8",        L"s16",       L"s32",
                L"s64",    L"f32",     L"f64", L"bool", L"vector3df", L"vector2df", L"vector2di", L"quaternion"};
            if (type < EVT_STRING || type > EVT_QUATERNION)
                return nullptr;
            // The table starts at EVT_STRING, so type 1 gives names[0], "string", and 17 gives
            // "quaternion".
            return names[type - 1];
        }
    }
}
