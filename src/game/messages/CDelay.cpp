/*
 * Implements the replay delay message: one unsigned 32-bit count of milliseconds, written after
 * the 16-bit message id and read back by the deserializing constructor.
 */
#include "game/messages/CDelay.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        // A delay of zero is accepted as it is.
        CDelay::CDelay(irr::u32 newDelayMs) : IMessage(Delay), delayMs(newDelayMs) {}

        CDelay::CDelay(serializer::IDeSerializer* deserializer) : IMessage(Delay)
        {
            readFields(deserializer, *this, delayMs);
        }

        CDelay::~CDelay() = default;

        IMessage* CDelay::clone() const { return new CDelay(delayMs); }

        void CDelay::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU32(delayMs);
        }
    }
}
