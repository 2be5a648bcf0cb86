#include "game/messages/CCoinDropped.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CCoinDropped::CCoinDropped(irr::s8 newPlayerId, irr::u8 newColumn)
            : IMessage(CoinDropped), playerId(newPlayerId), column(newColumn)
        {}

        CCoinDropped::CCoinDropped(serializer::IDeSerializer* deserializer) : IMessage(CoinDropped)
        {
            if (!deserializer)
            {
                setInvalid();
                return;
            }
            if (!deserializer->nextIs(serializer::EVT_S8))
            {
                setInvalid();
                return;
            }
            playerId = deserializer->readS8();
            if (!deserializer->nextIs(serializer::EVT_U8))
            {
                setInvalid();
                return;
            }
            column = deserializer->readU8();
        }

        CCoinDropped::~CCoinDropped() = default;

        IMessage* CCoinDropped::clone() const { return new CCoinDropped(playerId, column); }

        void CCoinDropped::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeS8(playerId);
            serializer->writeU8(column);
        }
    }
}
