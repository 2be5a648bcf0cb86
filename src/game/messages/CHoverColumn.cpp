/*
 * Implements the hover request: an unsigned player id and an unsigned column, with 255 meaning no
 * column. They are serialized after the 16-bit message id in the order that the deserializing
 * constructor reads them.
 */
#include "game/messages/CHoverColumn.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CHoverColumn::CHoverColumn(irr::u8 newPlayerId, irr::u8 newColumn)
            : IMessage(HoverColumn), playerId(newPlayerId), column(newColumn)
        {}

        CHoverColumn::CHoverColumn(serializer::IDeSerializer* deserializer) : IMessage(HoverColumn)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CHoverColumn::~CHoverColumn() = default;

        IMessage* CHoverColumn::clone() const { return new CHoverColumn(playerId, column); }

        void CHoverColumn::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // This layout matches the hover confirmation, so only the message id tells the two
            // apart.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeU8(column);
        }
    }
}
