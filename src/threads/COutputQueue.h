#pragma once
#include <cstddef>
#include <mutex>
#include <vector>
#include "threads/IQueue.h"

namespace vostrel
{
    namespace threads
    {
        class CInputQueue;

        // Fan-out point: every message posted here is posted to each connected input queue, each
        // of which stores its own clone. Lock order: this queue's lock, then an input queue's.
        class COutputQueue : public IQueue
        {
        public:
            COutputQueue();
            // Tells every input queue still connected that this sender is gone.
            ~COutputQueue() override;

            COutputQueue(const COutputQueue&) = delete;
            COutputQueue& operator=(const COutputQueue&) = delete;

            void postMessage(messages::IMessage* message) override;

            void connect(CInputQueue* receiver);
            void disconnect(CInputQueue* receiver);
            std::size_t getReceiverCount();

        private:
            std::mutex lock;
            std::vector<CInputQueue*> receivers;
        };
    }
}
