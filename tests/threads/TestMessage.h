#pragma once
#include <atomic>
#include "messages/IMessage.h"

namespace drozzle_test
{
    // A message carrying two numbers; counts the live instances so that a lost or doubled
    // delete shows up.
    struct TaggedMessage : vostrel::messages::IMessage
    {
        TaggedMessage(int newSource, int newSequence) : IMessage(100), source(newSource), sequence(newSequence)
        {
            ++live;
        }
        ~TaggedMessage() override { --live; }
        IMessage* clone() const override { return new TaggedMessage(source, sequence); }
        void serialize(vostrel::serializer::ISerializer*) const override {}

        int source;
        int sequence;
        static inline std::atomic<int> live{0};
    };

    // A message whose clone fails.
    struct UncloneableMessage : vostrel::messages::IMessage
    {
        UncloneableMessage() : IMessage(101) {}
        IMessage* clone() const override { return nullptr; }
        void serialize(vostrel::serializer::ISerializer*) const override {}
    };
}
