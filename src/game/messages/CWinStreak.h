#pragma once
#include <vector2d.h>
#include <irrTypes.h>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        // The four cells of the winning line, X = column and Y = row (travels up).
        class CWinStreak : public IMessage
        {
        public:
            CWinStreak(const irr::core::vector2di& newCoin1, const irr::core::vector2di& newCoin2,
                       const irr::core::vector2di& newCoin3, const irr::core::vector2di& newCoin4);
            // Reads the fields in wire order; a field of the wrong type makes the message invalid.
            explicit CWinStreak(serializer::IDeSerializer* deserializer);
            ~CWinStreak() override;

            IMessage* clone() const override;
            void serialize(serializer::ISerializer* serializer) const override;

            const irr::core::vector2di& getCoin1() const { return coin1; }
            const irr::core::vector2di& getCoin2() const { return coin2; }
            const irr::core::vector2di& getCoin3() const { return coin3; }
            const irr::core::vector2di& getCoin4() const { return coin4; }

        private:
            irr::core::vector2di coin1{0, 0};
            irr::core::vector2di coin2{0, 0};
            irr::core::vector2di coin3{0, 0};
            irr::core::vector2di coin4{0, 0};
        };
    }
}
