/*
 * Tests CInputQueue and COutputQueue. Posting stores a clone while the poster keeps its message,
 * and order is kept. An output queue hands one clone of each post to every connected input queue.
 * Either side may be destroyed first, and wakeUp ends a wait. A stress run checks concurrent
 * posting and draining. TaggedMessage::live counts the clones that are still alive, so each scoped
 * test ends by checking that every clone was deleted exactly once.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include "TestMessage.h"
#include "threads/CInputQueue.h"
#include "threads/COutputQueue.h"
#include "support/loadMargin.h"

using drozzle_test::TaggedMessage;
using drozzle_test::UncloneableMessage;
using vostrel::messages::IMessage;
using vostrel::threads::CInputQueue;
using vostrel::threads::COutputQueue;

namespace
{
    // Takes ownership of the next queued message, or holds null when the queue is empty; the
    // static_cast relies on only TaggedMessages being posted to that queue.
    std::unique_ptr<TaggedMessage> take(CInputQueue& queue)
    {
        return std::unique_ptr<TaggedMessage>(static_cast<TaggedMessage*>(queue.popMessage()));
    }
}

TEST(InputQueue, PostingStoresACloneAndThePosterKeepsItsMessage)
{
    {
        CInputQueue queue;
        TaggedMessage original(1, 7);
        // The original is marked invalid, yet the test expects the stored clone to report valid.
        original.setInvalid();
        queue.postMessage(&original);
        // Neither a null post nor a message whose clone returns nullptr may add an entry, so the
        // size stays at 1.
        queue.postMessage(nullptr);
        UncloneableMessage uncloneable;
        queue.postMessage(&uncloneable);
        EXPECT_EQ(queue.getSize(), 1u);

        std::unique_ptr<TaggedMessage> copy = take(queue);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), &original);
        EXPECT_EQ(copy->source, 1);
        EXPECT_EQ(copy->sequence, 7);
        EXPECT_TRUE(copy->isValid());
        EXPECT_EQ(original.sequence, 7);
        EXPECT_EQ(queue.popMessage(), nullptr);
    }
    // With the queue, the clone and the original all gone, no TaggedMessage may remain.
    EXPECT_EQ(TaggedMessage::live, 0);
}

TEST(InputQueue, KeepsOrderAndDeletesWhatIsLeftWhenDestroyed)
{
    {
        CInputQueue queue;
        for (int i = 0; i < 5; ++i)
        {
            // Each message dies at the end of its iteration, so the queue can only hold clones.
            TaggedMessage m(0, i);
            queue.postMessage(&m);
        }
        EXPECT_EQ(take(queue)->sequence, 0);
        EXPECT_EQ(take(queue)->sequence, 1);
        EXPECT_EQ(queue.getSize(), 3u);
        // The two popped clones were deleted when their temporary unique_ptr ended, leaving just
        // the three still queued.
        EXPECT_EQ(TaggedMessage::live, 3);
    }
    EXPECT_EQ(TaggedMessage::live, 0);
}

TEST(OutputQueue, HandsEachPostToEveryConnectedInputQueueOnce)
{
    CInputQueue a, b;
    COutputQueue out;
    out.connect(&a);
    out.connect(&b);
    // Connecting a queue twice, or connecting null, must not add a receiver or a second sender
    // link.
    out.connect(&a);
    out.connect(nullptr);
    EXPECT_EQ(out.getReceiverCount(), 2u);
    EXPECT_EQ(a.getSenderCount(), 1u);
    EXPECT_EQ(b.getSenderCount(), 1u);

    TaggedMessage original(2, 3);
    out.postMessage(&original);
    out.postMessage(nullptr);
    ASSERT_EQ(a.getSize(), 1u);
    ASSERT_EQ(b.getSize(), 1u);
    std::unique_ptr<TaggedMessage> fromA = take(a), fromB = take(b);
    // Each input queue gets its own clone, distinct from the other queue's clone and from the
    // original.
    EXPECT_NE(fromA.get(), fromB.get());
    EXPECT_NE(fromA.get(), &original);
    EXPECT_EQ(fromA->sequence, 3);
    EXPECT_EQ(fromB->sequence, 3);

    out.disconnect(&a);
    EXPECT_EQ(a.getSenderCount(), 0u);
    out.postMessage(&original);
    EXPECT_EQ(a.getSize(), 0u);
    EXPECT_EQ(b.getSize(), 1u);
    // The clone left in b has no other owner, so it is deleted here.
    delete b.popMessage();
}

TEST(OutputQueue, EitherSideMayBeDestroyedFirst)
{
    COutputQueue out;
    CInputQueue kept;
    out.connect(&kept);
    {
        CInputQueue gone;
        out.connect(&gone);
        EXPECT_EQ(out.getReceiverCount(), 2u);
    }
    // The destroyed queue took itself off the list: this post must not touch it.
    EXPECT_EQ(out.getReceiverCount(), 1u);
    TaggedMessage m(0, 0);
    out.postMessage(&m);
    EXPECT_EQ(kept.getSize(), 1u);
    delete kept.popMessage();

    CInputQueue in;
    {
        // Destroying this sender must unlink it from in, dropping in's sender count from 2 to 1.
        COutputQueue goneSender;
        goneSender.connect(&in);
        out.connect(&in);
        EXPECT_EQ(in.getSenderCount(), 2u);
    }
    EXPECT_EQ(in.getSenderCount(), 1u);
}

TEST(InputQueue, WakeUpEndsAWaitEmptyHandedAndIsUsedUp)
{
    CInputQueue queue;
    std::thread waker([&queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.wakeUp();
    });
    // The wait returns null about 20 ms later, when the other thread calls wakeUp.
    EXPECT_EQ(queue.waitForMessage(), nullptr);
    waker.join();

    // The wake-up was cleared, so the next wait blocks until something arrives.
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.waitForMessageFor(std::chrono::milliseconds(60)), nullptr);
    // The check allows 5 ms of slack below the 60 ms timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(55));

    std::thread poster([&queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TaggedMessage m(4, 4);
        queue.postMessage(&m);
    });
    std::unique_ptr<IMessage> got(queue.waitForMessage());
    poster.join();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(static_cast<TaggedMessage*>(got.get())->source, 4);

    // A wake-up with a message queued still hands out the message.
    TaggedMessage m(5, 5);
    queue.postMessage(&m);
    queue.wakeUp();
    // The deadline is 5 s times the load margin (20 s with the default of 4), so a loaded machine
    // cannot fail the test; with a message already queued, the wait should return at once.
    got.reset(queue.waitForMessageFor(
        std::chrono::duration_cast<std::chrono::milliseconds>(testsupport::loadedDeadline(5.0))));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(static_cast<TaggedMessage*>(got.get())->source, 5);
}

// Several threads post through one output queue into two input queues while the main thread
// drains one of them and a reader thread drains the other: every message arrives exactly once
// per input queue, and each poster's messages keep their order.
TEST(QueueStress, ConcurrentPostersLoseAndDuplicateNothing)
{
    // 4 posters times 5000 messages gives 20000 arrivals expected in each input queue.
    constexpr int posters = 4;
    constexpr int perPoster = 5000;
    {
        COutputQueue out;
        CInputQueue mainQueue, readerQueue;
        out.connect(&mainQueue);
        out.connect(&readerQueue);

        // next holds the sequence expected next from each source. A lower sequence counts as a
        // duplicate and a higher one as out of order, and then the expectation resyncs to
        // sequence+1. For example, expecting 3 and getting 5 counts once, and 6 is expected next.
        auto drain = [](CInputQueue& queue, std::vector<int>& next, int& duplicates, int& outOfOrder, bool waiting) {
            int received = 0;
            // The 60 s cap ends the loop if messages are lost; received then stays below the total
            // and the later check fails.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (received < posters * perPoster && std::chrono::steady_clock::now() < deadline)
            {
                // The reader blocks in timed waits while the main thread polls and yields, so both
                // ways of taking run against the posters.
                IMessage* raw = waiting ? queue.waitForMessageFor(std::chrono::milliseconds(100)) : queue.popMessage();
                if (raw == nullptr)
                {
                    if (!waiting)
                        std::this_thread::yield();
                    continue;
                }
                std::unique_ptr<TaggedMessage> m(static_cast<TaggedMessage*>(raw));
                int& expected = next[m->source];
                if (m->sequence < expected)
                    ++duplicates;
                else if (m->sequence > expected)
                    ++outOfOrder;
                expected = m->sequence + 1;
                ++received;
            }
            return received;
        };

        std::vector<int> readerNext(posters, 0);
        int readerDuplicates = 0, readerOutOfOrder = 0, readerReceived = 0;
        std::thread reader(
            [&] { readerReceived = drain(readerQueue, readerNext, readerDuplicates, readerOutOfOrder, true); });

        std::vector<std::thread> threads;
        for (int p = 0; p < posters; ++p)
            threads.emplace_back([&out, p] {
                for (int i = 0; i < perPoster; ++i)
                {
                    TaggedMessage m(p, i);
                    out.postMessage(&m);
                }
            });

        std::vector<int> mainNext(posters, 0);
        int mainDuplicates = 0, mainOutOfOrder = 0;
        // The main thread drains while the posters are still running, so popping overlaps posting.
        const int mainReceived = drain(mainQueue, mainNext, mainDuplicates, mainOutOfOrder, false);

        for (std::thread& t : threads)
            t.join();
        reader.join();

        EXPECT_EQ(mainReceived, posters * perPoster);
        EXPECT_EQ(readerReceived, posters * perPoster);
        EXPECT_EQ(mainDuplicates + readerDuplicates, 0);
        EXPECT_EQ(mainOutOfOrder + readerOutOfOrder, 0);
        // Every entry equal to perPoster means each source's final sequence, 4999, arrived last.
        EXPECT_EQ(mainNext, std::vector<int>(posters, perPoster));
        EXPECT_EQ(readerNext, std::vector<int>(posters, perPoster));
        EXPECT_EQ(mainQueue.getSize(), 0u);
        EXPECT_EQ(readerQueue.getSize(), 0u);
    }
    // Every clone from both queues was freed by drain's unique_ptr.
    EXPECT_EQ(TaggedMessage::live, 0);
}
