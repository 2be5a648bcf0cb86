/*
 * Implements the hover confirmation: an unsigned player id and an unsigned column, with 255
 * meaning no column, written after the 16-bit message id.
 */
#include "game/messages/CColumnHovered.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        // Column 255 is stored like any other value, and nothing here checks the range.
        CColumnHovered::CColumnHovered(irr::u8 newPlayerId, irr::u8 newColumn)
            : IMessage(ColumnHovered), playerId(newPlayerId), column(newColumn)
        {}

        CColumnHovered::CColumnHovered(serializer::IDeSerializer* deserializer) : IMessage(ColumnHovered)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CColumnHovered::~CColumnHovered() = default;

        IMessage* CColumnHovered::clone() const { return new CColumnHovered(playerId, column); }

        void CColumnHovered::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeU8(column);
        }
    }
}
