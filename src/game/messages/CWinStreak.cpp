/*
 * Carries the four cells of a winning line as integer 2D vectors. serialize writes them after the
 * u16 id in the order coin1 to coin4. readFields reads them back in that same order, so changing
 * one list without the other swaps cells.
 */
#include "game/messages/CWinStreak.h"
#include "game/messages/EMessageId.h"
#include "serializer/ISerializer.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        CWinStreak::CWinStreak(const irr::core::vector2di& newCoin1, const irr::core::vector2di& newCoin2,
                               const irr::core::vector2di& newCoin3, const irr::core::vector2di& newCoin4)
            : IMessage(WinStreak), coin1(newCoin1), coin2(newCoin2), coin3(newCoin3), coin4(newCoin4)
        {}

        CWinStreak::CWinStreak(serializer::IDeSerializer* deserializer) : IMessage(WinStreak)
        {
            readFields(deserializer, *this, coin1, coin2, coin3, coin4);
        }

        CWinStreak::~CWinStreak() = default;

        // The copy is built straight from the four stored cells.
        IMessage* CWinStreak::clone() const { return new CWinStreak(coin1, coin2, coin3, coin4); }

        void CWinStreak::serialize(serializer::ISerializer* serializer) const
        {
            if (!serializer)
                return;
            // The id comes first and the cells follow in constructor order.
            serializer->writeU16(static_cast<irr::u16>(messageId));
            serializer->writeVector2di(coin1);
            serializer->writeVector2di(coin2);
            serializer->writeVector2di(coin3);
            serializer->writeVector2di(coin4);
        }
    }
}
