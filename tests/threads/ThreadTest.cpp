#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>
#include "TestMessage.h"
#include "support/loadMargin.h"
#include "threads/IThread.h"

using drozzle_test::TaggedMessage;
using vostrel::messages::IMessage;
using vostrel::threads::CInputQueue;
using vostrel::threads::IThread;

namespace
{
    // Echoes every message from its input queue to its output queue, adding one to the sequence,
    // until it is stopped. It blocks in its input queue, so only stop's wake-up ends a wait.
    class EchoThread : public IThread
    {
    public:
        ~EchoThread() override
        {
            stop();
            join();
        }
        std::atomic<int> runs{0};

    protected:
        void execute() override
        {
            ++runs;
            while (!stopRequested)
            {
                std::unique_ptr<IMessage> m(inputQueue.waitForMessage());
                if (m == nullptr)
                    continue;
                auto* tagged = static_cast<TaggedMessage*>(m.get());
                TaggedMessage reply(tagged->source, tagged->sequence + 1);
                outputQueue.postMessage(&reply);
            }
        }
    };

    // Its body runs until released, ignoring stop, so the tests can hold it "running".
    class GateThread : public IThread
    {
    public:
        ~GateThread() override
        {
            release = true;
            stop();
            join();
        }
        std::atomic<bool> release{false};
        std::atomic<int> runs{0};

    protected:
        void execute() override
        {
            ++runs;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };

    // Five seconds with the default load margin of 4.
    template <class Condition>
    bool waitUntil(Condition condition)
    {
        return testsupport::waitUntil(condition, 1.25);
    }
}

TEST(Thread, MessagesCrossToTheBodyAndBackInOrder)
{
    CInputQueue results;
    {
        EchoThread echo;
        echo.getOutputQueue()->connect(&results);
        EXPECT_FALSE(echo.isStarted());
        echo.start();
        for (int i = 0; i < 20; ++i)
        {
            TaggedMessage m(1, i * 10);
            echo.getInputQueue()->postMessage(&m);
        }
        ASSERT_TRUE(waitUntil([&] { return results.getSize() == 20; }));
        for (int i = 0; i < 20; ++i)
        {
            std::unique_ptr<TaggedMessage> m(static_cast<TaggedMessage*>(results.popMessage()));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->sequence, i * 10 + 1);
        }
        EXPECT_FALSE(echo.isFinished());
        // Leaving the scope destroys a thread blocked in its queue: the destructor must return.
    }
    EXPECT_EQ(results.getSenderCount(), 0u);
    EXPECT_EQ(TaggedMessage::live, 0);
}

TEST(Thread, StartDoesNothingWhileTheBodyRunsAndRestartsOnceItHasFinished)
{
    GateThread gate;
    gate.start();
    ASSERT_TRUE(waitUntil([&] { return gate.runs == 1; }));
    gate.stop();
    EXPECT_TRUE(gate.isStopRequested());
    gate.start(); // still running: ignored
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gate.runs, 1);
    EXPECT_FALSE(gate.isFinished());

    gate.release = true;
    ASSERT_TRUE(waitUntil([&] { return gate.isFinished(); }));
    gate.release = false;
    gate.start(); // finished: a fresh run with the flags reset
    ASSERT_TRUE(waitUntil([&] { return gate.runs == 2; }));
    EXPECT_FALSE(gate.isStopRequested());
    EXPECT_FALSE(gate.isFinished());
    EXPECT_TRUE(gate.isStarted());

    EchoThread echo;
    echo.start();
    ASSERT_TRUE(waitUntil([&] { return echo.runs == 1; }));
    echo.stop();
    echo.join();
    EXPECT_TRUE(echo.isFinished());
    echo.start();
    ASSERT_TRUE(waitUntil([&] { return echo.runs == 2; }));
}
