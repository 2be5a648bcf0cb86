#pragma once

namespace vostrel
{
    namespace messages
    {
        class IMessage;
    }

    namespace threads
    {
        // Something that messages can be posted to. Posting always stores a copy: the caller keeps
        // and still owns the message it posted.
        class IQueue
        {
        public:
            virtual ~IQueue() = default;
            virtual void postMessage(messages::IMessage* message) = 0;
        };
    }
}
