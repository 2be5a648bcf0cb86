#include "game/messages/CActivePlayer.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CActivePlayer::CActivePlayer(irr::s8 newPlayerId) : IMessage(ActivePlayer), playerId(newPlayerId) {}

        CActivePlayer::CActivePlayer(serializer::IDeSerializer* deserializer) : IMessage(ActivePlayer)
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
        }

        CActivePlayer::~CActivePlayer() = default;

        IMessage* CActivePlayer::clone() const { return new CActivePlayer(playerId); }

        void CActivePlayer::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeS8(playerId);
        }
    }
}
