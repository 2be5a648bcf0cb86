/*
 * Reads one typed field from a deserialiser per call. Each readField overload pairs its field type
 * with the matching type tag and read method. readTyped checks the tag with nextIs before reading,
 * so on a mismatch the read method is never called and the field keeps its value.
 */
#include "messages/readFields.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        namespace
        {
            // T is deduced from both the field and the read method's return type, so the two must
            // agree in each overload.
            template <typename T>
            bool readTyped(serializer::IDeSerializer* deserializer, T& field, serializer::EValueType type,
                           T (serializer::IDeSerializer::*read)())
            {
                if (!deserializer->nextIs(type))
                    return false;
                field = (deserializer->*read)();
                return true;
            }
        }

        bool readField(serializer::IDeSerializer* deserializer, irr::u8& field)
        {
            return readTyped(deserializer, field, serializer::EVT_U8, &serializer::IDeSerializer::readU8);
        }

        bool readField(serializer::IDeSerializer* deserializer, irr::s8& field)
        {
            return readTyped(deserializer, field, serializer::EVT_S8, &serializer::IDeSerializer::readS8);
        }

        bool readField(serializer::IDeSerializer* deserializer, irr::u32& field)
        {
            return readTyped(deserializer, field, serializer::EVT_U32, &serializer::IDeSerializer::readU32);
        }

        bool readField(serializer::IDeSerializer* deserializer, std::string& field)
        {
            return readTyped(deserializer, field, serializer::EVT_STRING, &serializer::IDeSerializer::readString);
        }

        bool readField(serializer::IDeSerializer* deserializer, irr::core::vector2di& field)
        {
            return readTyped(deserializer, field, serializer::EVT_VECTOR2DI, &serializer::IDeSerializer::readVector2di);
        }
    }
}
