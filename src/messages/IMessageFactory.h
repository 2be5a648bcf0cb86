#pragma once
#include <string>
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

        // Rebuilds messages from a deserialiser. Deleted through its pointer.
        class IMessageFactory
        {
        public:
            virtual ~IMessageFactory() = default;

            // A new message read from the deserialiser (the caller owns it), or null when no
            // message could be made.
            virtual IMessage* createMessage(serializer::IDeSerializer* deserializer) = 0;
            virtual irr::u32 getMessageCount() const = 0;
            // The name of message id i, or "" for an index past the table.
            virtual std::string getMessageName(irr::u32 index) const = 0;
        };
    }
}
