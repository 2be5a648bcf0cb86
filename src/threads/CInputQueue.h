#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>
#include "threads/IQueue.h"

namespace vostrel
{
    namespace threads
    {
        class COutputQueue;

        // Thread-safe first-in-first-out list of messages: one side posts, the other side takes.
        // The queue owns the copies it holds until a reader takes them; the reader then owns them.
        class CInputQueue : public IQueue
        {
        public:
            CInputQueue();
            // Disconnects from every output queue still connected, then deletes what is left.
            ~CInputQueue() override;

            CInputQueue(const CInputQueue&) = delete;
            CInputQueue& operator=(const CInputQueue&) = delete;

            // Stores a clone of the message (null, or a null clone, does nothing) and wakes one reader.
            void postMessage(messages::IMessage* message) override;

            // The oldest message, or null when the queue is empty. Never blocks.
            messages::IMessage* popMessage();
            // Waits until a message is queued or wakeUp is called; a wake-up with nothing queued
            // clears the wake-up and returns null.
            messages::IMessage* waitForMessage();
            // As waitForMessage, but gives up after the time-out; returns null (and clears the
            // wake-up) unless the wait ended with a message queued.
            messages::IMessage* waitForMessageFor(std::chrono::milliseconds timeout);
            // Wakes every waiting reader.
            void wakeUp();
            // A queue that the main loop empties in its steps: each post also wakes the loop
            // (CLoopWake), which sleeps on a still screen. Set before any thread posts.
            void setWakesLoop(bool newWakesLoop) { wakesLoop = newWakesLoop; }

            std::size_t getSize();

            void addSender(COutputQueue* sender);
            void removeSender(COutputQueue* sender);
            std::size_t getSenderCount();

        private:
            // The condition of both waits; called with the lock held.
            bool waitPredicate() const;

            std::mutex lock;
            std::condition_variable signal;
            std::deque<std::unique_ptr<messages::IMessage>> messages;
            std::vector<COutputQueue*> senders;
            bool woken;
            std::atomic<bool> wakesLoop{false};
        };
    }
}
