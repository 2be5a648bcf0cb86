#pragma once
#include <atomic>
#include <thread>
#include "threads/CInputQueue.h"
#include "threads/COutputQueue.h"

namespace vostrel
{
    namespace threads
    {
        // Base of every worker thread: one input queue (messages to the thread), one output queue
        // (messages from the thread) and the running body. A derived thread must call stop() and
        // join() in its own destructor, before the members its body uses are destroyed.
        // Bodies never log: logging belongs to the main thread.
        class IThread
        {
        public:
            IThread();
            virtual ~IThread();

            IThread(const IThread&) = delete;
            IThread& operator=(const IThread&) = delete;

            // Launches the body unless it is running; joins a finished previous run first.
            virtual void start();
            // Asks the body to end and wakes it if it waits on its input queue.
            virtual void stop();
            void join();

            bool isStarted() const { return started.load(); }
            bool isFinished() const { return finished.load(); }
            bool isStopRequested() const { return stopRequested.load(); }

            CInputQueue* getInputQueue() { return &inputQueue; }
            COutputQueue* getOutputQueue() { return &outputQueue; }

        protected:
            // The thread's body: loops until it sees stopRequested.
            virtual void execute() = 0;

            CInputQueue inputQueue;
            COutputQueue outputQueue;
            std::atomic<bool> stopRequested;
            std::atomic<bool> finished;
            std::atomic<bool> started;

        private:
            void threadProc();

            std::thread thread;
        };
    }
}
