#include "game/messages/CPlayerReady.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CPlayerReady::CPlayerReady(irr::u8 newPlayerId) : IMessage(PlayerReady), playerId(newPlayerId) {}

        CPlayerReady::CPlayerReady(serializer::IDeSerializer* deserializer) : IMessage(PlayerReady)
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
        }

        CPlayerReady::~CPlayerReady() = default;

        IMessage* CPlayerReady::clone() const { return new CPlayerReady(playerId); }

        void CPlayerReady::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeU8(playerId);
        }
    }
}
