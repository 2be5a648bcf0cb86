/*
 * Tests how a message travels along a chain of commands linked by hand. sendDown passes through
 * each lower command's fromAbove hook, and the bottom command also gets its reached hook; sendUp
 * mirrors this upward. TraceMessage increments a shared counter when it is deleted, so each test
 * can check that every message is deleted exactly once. Recorder logs "name.hook:tag".
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "command/ICommand.h"
#include "messages/IMessage.h"

using vostrel::command::ICommand;
using vostrel::messages::IMessage;

namespace
{
    struct TraceMessage : IMessage
    {
        explicit TraceMessage(int newTag, int* newDeletions) : IMessage(0), tag(newTag), deletions(newDeletions) {}
        ~TraceMessage() override { ++*deletions; }
        // The clone shares the deletion counter, so clones are counted too.
        IMessage* clone() const override { return new TraceMessage(tag, deletions); }
        void serialize(vostrel::serializer::ISerializer*) const override {}
        int tag;
        int* deletions;
    };

    struct Recorder : ICommand
    {
        Recorder(std::string newName, std::vector<std::string>* newTrace) : name(std::move(newName)), trace(newTrace) {}
        // The cast relies on every message in these tests being a TraceMessage.
        void note(const char* hook, IMessage* m)
        {
            trace->push_back(name + "." + hook + ":" + std::to_string(static_cast<TraceMessage*>(m)->tag));
        }
        void onMessageFromAbove(IMessage* m) override
        {
            note("fromAbove", m);
            if (onAbove)
                onAbove();
        }
        void onMessageFromBelow(IMessage* m) override { note("fromBelow", m); }
        void onMessageReachedBottom(IMessage* m) override { note("bottom", m); }
        void onMessageReachedTop(IMessage* m) override { note("top", m); }
        std::string name;
        std::vector<std::string>* trace;
        std::function<void()> onAbove;
    };

    // Sets both pointers, since sending down follows lower links and sending up follows upper
    // ones.
    void link(ICommand* lower, ICommand* upper)
    {
        lower->setUpperCommand(upper);
        upper->setLowerCommand(lower);
    }
}

// The sender Z gets no hook. Y and X see the message from above, X also as the bottom, and the
// message is deleted once.
TEST(CommandChain, MessageDownPassesEveryLowerCommandAndIsDeletedAtTheBottom)
{
    std::vector<std::string> trace;
    int deletions = 0;
    Recorder x("X", &trace), y("Y", &trace), z("Z", &trace);
    link(&x, &y);
    link(&y, &z);
    z.sendDown(new TraceMessage(1, &deletions));
    EXPECT_EQ(trace, (std::vector<std::string>{"Y.fromAbove:1", "X.fromAbove:1", "X.bottom:1"}));
    EXPECT_EQ(deletions, 1);
}

// The message Y sends while handling message 1 is delivered all the way to the top before message
// 1 continues down to X.
TEST(CommandChain, MessageSentWhileHandlingIsDeliveredFirst)
{
    std::vector<std::string> trace;
    int deletions = 0;
    Recorder x("X", &trace), y("Y", &trace), z("Z", &trace);
    link(&x, &y);
    link(&y, &z);
    y.onAbove = [&] { y.sendUp(new TraceMessage(2, &deletions)); };
    z.sendDown(new TraceMessage(1, &deletions));
    EXPECT_EQ(trace,
              (std::vector<std::string>{"Y.fromAbove:1", "Z.fromBelow:2", "Z.top:2", "X.fromAbove:1", "X.bottom:1"}));
    EXPECT_EQ(deletions, 2);
}

// With no neighbours, the sender itself gets the top hook, and the message is deleted.
TEST(CommandChain, LoneCommandGetsItsOwnReachedHook)
{
    std::vector<std::string> trace;
    int deletions = 0;
    Recorder x("X", &trace);
    x.sendUp(new TraceMessage(3, &deletions));
    EXPECT_EQ(trace, (std::vector<std::string>{"X.top:3"}));
    EXPECT_EQ(deletions, 1);
}

// X and Z live on the stack frame; only Y is heap-allocated, and dropping it destroys it and
// relinks its neighbours.
TEST(CommandChain, DestroyingAMiddleCommandJoinsItsNeighbours)
{
    std::vector<std::string> trace;
    Recorder x("X", &trace), z("Z", &trace);
    auto* y = new Recorder("Y", &trace);
    link(&x, y);
    link(y, &z);
    y->drop();
    EXPECT_EQ(x.getUpperCommand(), &z);
    EXPECT_EQ(z.getLowerCommand(), &x);
}
