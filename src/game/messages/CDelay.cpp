#include "game/messages/CDelay.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CDelay::CDelay(irr::u32 newDelayMs) : IMessage(Delay), delayMs(newDelayMs) {}

        CDelay::CDelay(serializer::IDeSerializer* deserializer) : IMessage(Delay)
        {
            if (!deserializer)
            {
                setInvalid();
                return;
            }
            if (!deserializer->nextIs(serializer::EVT_U32))
            {
                setInvalid();
                return;
            }
            delayMs = deserializer->readU32();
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
