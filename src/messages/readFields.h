#pragma once
#include <string>
#include <irrTypes.h>
#include <vector2d.h>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        // Reads one field if the next value has the field's type (u8, s8, u32, string, vector2di);
        // false, with the field left as it was, otherwise. Borrows the deserialiser.
        bool readField(serializer::IDeSerializer* deserializer, irr::u8& field);
        bool readField(serializer::IDeSerializer* deserializer, irr::s8& field);
        bool readField(serializer::IDeSerializer* deserializer, irr::u32& field);
        bool readField(serializer::IDeSerializer* deserializer, std::string& field);
        bool readField(serializer::IDeSerializer* deserializer, irr::core::vector2di& field);

        // A message's reading constructor: reads the fields in wire order. A null deserialiser or
        // a field of another type marks the message invalid and leaves that field and the ones
        // after it at their defaults. Borrows the deserialiser.
        template <typename... Fields>
        void readFields(serializer::IDeSerializer* deserializer, IMessage& message, Fields&... fields)
        {
            if (deserializer == nullptr || !(readField(deserializer, fields) && ...))
                message.setInvalid();
        }
    }
}
