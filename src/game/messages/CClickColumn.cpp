/*
 * Implements the column-click message with two unsigned bytes, the player id and then the column.
 * Serialize writes them after the 16-bit message id in the same order that the deserializing
 * constructor reads them.
 */
#include "game/messages/CClickColumn.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CClickColumn::CClickColumn(irr::u8 newPlayerId, irr::u8 newColumn)
            : IMessage(ClickColumn), playerId(newPlayerId), column(newColumn)
        {}

        CClickColumn::CClickColumn(serializer::IDeSerializer* deserializer) : IMessage(ClickColumn)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CClickColumn::~CClickColumn() = default;

        IMessage* CClickColumn::clone() const { return new CClickColumn(playerId, column); }

        void CClickColumn::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // Changing the order or width of these writes would make the deserializing constructor
            // read the wrong fields.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeU8(column);
        }
    }
}
