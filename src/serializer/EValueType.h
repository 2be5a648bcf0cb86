#pragma once

namespace vostrel
{
    namespace serializer
    {
        // The value types of the serialisers. The number is the type byte of the binary form
        // and the name (see getValueTypeName) the element name of the XML form.
        enum EValueType
        {
            EVT_STRING = 1,
            EVT_WSTRING = 2,
            EVT_U8 = 3,
            EVT_U16 = 4,
            EVT_U32 = 5,
            EVT_U64 = 6,
            EVT_S8 = 7,
            EVT_S16 = 8,
            EVT_S32 = 9,
            EVT_S64 = 10,
            EVT_F32 = 11,
            EVT_F64 = 12,
            EVT_BOOL = 13,
            EVT_VECTOR3DF = 14,
            EVT_VECTOR2DF = 15,
            EVT_VECTOR2DI = 16,
            EVT_QUATERNION = 17
        };
    }
}
