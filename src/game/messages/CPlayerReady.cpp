/*
 * Implements the player-ready message: one unsigned byte for the player id, written after the
 * 16-bit message id and read back by the deserializing constructor.
 */
#include "game/messages/CPlayerReady.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        // The id is unsigned here, while the active-player message carries a signed one.
        CPlayerReady::CPlayerReady(irr::u8 newPlayerId) : IMessage(PlayerReady), playerId(newPlayerId) {}

        CPlayerReady::CPlayerReady(serializer::IDeSerializer* deserializer) : IMessage(PlayerReady)
        {
            readFields(deserializer, *this, playerId);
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
