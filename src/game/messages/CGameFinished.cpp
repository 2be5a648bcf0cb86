/*
 * Implements the game-over message: one signed byte result (0 for a draw, 1 or 2 for the winner),
 * written after the 16-bit message id.
 */
#include "game/messages/CGameFinished.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        // The result is stored without a range check, so values other than 0, 1 and 2 pass through
        // unchanged.
        CGameFinished::CGameFinished(irr::s8 newResult) : IMessage(GameFinished), result(newResult) {}

        CGameFinished::CGameFinished(serializer::IDeSerializer* deserializer) : IMessage(GameFinished)
        {
            readFields(deserializer, *this, result);
        }

        CGameFinished::~CGameFinished() = default;

        IMessage* CGameFinished::clone() const { return new CGameFinished(result); }

        void CGameFinished::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeS8(result);
        }
    }
}
