/*
 * Implements the click confirmation with the same layout as the click request: an unsigned player
 * id and an unsigned column after the 16-bit message id. On the wire, only the id passed to
 * IMessage tells the two apart.
 */
#include "game/messages/CColumnClicked.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CColumnClicked::CColumnClicked(irr::u8 newPlayerId, irr::u8 newColumn)
            : IMessage(ColumnClicked), playerId(newPlayerId), column(newColumn)
        {}

        CColumnClicked::CColumnClicked(serializer::IDeSerializer* deserializer) : IMessage(ColumnClicked)
        {
            readFields(deserializer, *this, playerId, column);
        }

        CColumnClicked::~CColumnClicked() = default;

        IMessage* CColumnClicked::clone() const { return new CColumnClicked(playerId, column); }

        void CColumnClicked::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // The id comes from IMessage's messageId, which this class's constructors set to
            // ColumnClicked, so a reader can choose the class before reading the fields.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeU8(column);
        }
    }
}
