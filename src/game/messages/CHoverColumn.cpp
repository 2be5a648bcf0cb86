#include "game/messages/CHoverColumn.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CHoverColumn::CHoverColumn(irr::u8 newPlayerId, irr::u8 newColumn)
            : IMessage(HoverColumn), playerId(newPlayerId), column(newColumn)
        {}

        CHoverColumn::CHoverColumn(serializer::IDeSerializer* deserializer) : IMessage(HoverColumn)
        {
            if (!deserializer)
            {
                setInvalid();
                return;
            }
            if (!deserializer->nextIs(serializer::EVT_U8))
            {
                setInvalid();
                return;
            }
            playerId = deserializer->readU8();
            if (!deserializer->nextIs(serializer::EVT_U8))
            {
                setInvalid();
                return;
            }
            column = deserializer->readU8();
        }

        CHoverColumn::~CHoverColumn() = default;

        IMessage* CHoverColumn::clone() const { return new CHoverColumn(playerId, column); }

        void CHoverColumn::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
            serializer->writeU8(column);
        }
    }
}
