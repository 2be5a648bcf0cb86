/*
 * Implements the drop confirmation: a signed player id and then an unsigned column, the reverse
 * signedness of the drop request. Both are serialized after the 16-bit message id.
 */
#include "game/messages/CCoinDropped.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CCoinDropped::CCoinDropped(irr::s8 newPlayerId, irr::u8 newColumn)
            : IMessage(CoinDropped), playerId(newPlayerId), column(newColumn)
        {}

        CCoinDropped::CCoinDropped(serializer::IDeSerializer* deserializer) : IMessage(CoinDropped)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CCoinDropped::~CCoinDropped() = default;

        // The clone is a new message holding both fields, with the same id.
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
