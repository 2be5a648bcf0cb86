#pragma once
#include <string>
#include "messages/IMessage.h"

namespace testsupport
{
    // Short text of a message with its fields, e.g. "CoinDropped(1,3)"; "null" for none and
    // "Id<n>" for a message without a case here.
    std::string describe(const vostrel::messages::IMessage* m);
}
