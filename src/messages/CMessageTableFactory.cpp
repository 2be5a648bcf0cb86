#include "messages/CMessageTableFactory.h"
#include <memory>
#include "messages/IMessage.h"
#include "serializer/IDeSerializer.h"

namespace vostrel
{
    namespace messages
    {
        CMessageTableFactory::CMessageTableFactory(const SMessageType* newTypes, std::size_t newCount)
            : types(newTypes), count(newCount)
        {}

        IMessage* CMessageTableFactory::createMessage(serializer::IDeSerializer* d)
        {
            if (!d || !d->isValid())
                return nullptr;

            const irr::u16 id = d->readU16();
            // A failed id read (no u16 first, or cut short) leaves nothing to build from.
            if (!d->isValid() || id >= count)
                return nullptr;

            std::unique_ptr<IMessage> message(types[id].make(d));
            // A value whose payload was cut short (or whose type byte carried extra bits) leaves
            // the message valid with a made-up default, but clears the reader's flag: such a
            // record is not a message either.
            if (!message->isValid() || !d->isValid())
                return nullptr;
            return message.release();
        }

        irr::u32 CMessageTableFactory::getMessageCount() const { return static_cast<irr::u32>(count); }

        std::string CMessageTableFactory::getMessageName(irr::u32 index) const
        {
            if (index < count)
                return types[index].name;
            return std::string();
        }
    }
}
