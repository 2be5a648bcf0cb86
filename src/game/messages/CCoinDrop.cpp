/*
 * Implements the coin-drop request: an unsigned player id and a signed column. Both are written
 * after the 16-bit message id and read back in the same order by the deserializing constructor.
 */
#include "game/messages/CCoinDrop.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CCoinDrop::CCoinDrop(irr::u8 newPlayerId, irr::s8 newColumn)
            : IMessage(CoinDrop), playerId(newPlayerId), column(newColumn)
        {}

        CCoinDrop::CCoinDrop(serializer::IDeSerializer* deserializer) : IMessage(CoinDrop)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CCoinDrop::~CCoinDrop() = default;

        IMessage* CCoinDrop::clone() const { return new CCoinDrop(playerId, column); }

        void CCoinDrop::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // The column goes out as a signed byte, unlike the click and hover messages, so the
            // field read back must keep the same signed type.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeS8(column);
        }
    }
}
