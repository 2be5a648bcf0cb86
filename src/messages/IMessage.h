#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        class ISerializer;
    }

    namespace messages
    {
        // Base of every message: a plain heap object owned by whoever holds it last.
        class IMessage
        {
        public:
            explicit IMessage(irr::s16 id) : messageId(id), valid(true) {}
            virtual ~IMessage() = default;

            // A new heap copy made with the value constructor; the copy is always valid.
            virtual IMessage* clone() const = 0;

            // Writes the message id (u16), then the fields in wire order.
            virtual void serialize(serializer::ISerializer* serializer) const = 0;

            irr::s16 getMessageId() const { return messageId; }
            bool isValid() const { return valid; }
            void setInvalid() { valid = false; }

        protected:
            irr::s16 messageId;
            bool valid;
        };
    }
}
