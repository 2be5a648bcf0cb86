#pragma once
#include "messages/CMessageTableFactory.h"

namespace vostrel
{
    namespace messages
    {
        // The factory of the fourteen game messages (ids 0 to 13), one row each in its table.
        class CMsgFactory : public CMessageTableFactory
        {
        public:
            CMsgFactory();
            ~CMsgFactory() override;
        };
    }
}
