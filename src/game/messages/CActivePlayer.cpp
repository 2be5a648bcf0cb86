/*
 * Implements the active-player message. It carries one signed byte for the player id, set directly
 * or read back from a deserializer, and writes itself as its 16-bit message id followed by that
 * byte.
 */
#include "game/messages/CActivePlayer.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CActivePlayer::CActivePlayer(irr::s8 newPlayerId) : IMessage(ActivePlayer), playerId(newPlayerId) {}

        CActivePlayer::CActivePlayer(serializer::IDeSerializer* deserializer) : IMessage(ActivePlayer)
        {
            readFields(deserializer, *this, playerId);
        }

        CActivePlayer::~CActivePlayer() = default;

        IMessage* CActivePlayer::clone() const { return new CActivePlayer(playerId); }

        void CActivePlayer::serialize(serializer::ISerializer* serializer) const
        {
            // A null serializer writes nothing.
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeS8(playerId);
        }
    }
}
