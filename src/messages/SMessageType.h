#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        class IMessage;

        // One row of a message table: the id, the name, and the maker that reads a message of
        // that id from the fields after the id (a new message the caller owns; it may be invalid).
        struct SMessageType
        {
            using Maker = IMessage* (*)(serializer::IDeSerializer* deserializer);

            irr::s16 id;
            const char* name;
            Maker make;
        };

        // The maker of message class T: its reading constructor.
        template <typename T>
        IMessage* makeMessage(serializer::IDeSerializer* deserializer)
        {
            return new T(deserializer);
        }
    }
}
