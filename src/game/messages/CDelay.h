#pragma once
#include <irrTypes.h>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        // Replay files only: milliseconds between the previous recorded message and the next.
        class CDelay : public IMessage
        {
        public:
            explicit CDelay(irr::u32 newDelayMs);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CDelay(serializer::IDeSerializer* deserializer);
            ~CDelay() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            irr::u32 getDelay() const { return delayMs; }

        private:
            irr::u32 delayMs = 0;
        };
    }
}
