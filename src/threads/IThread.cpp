/*
 * Runs execute on a std::thread, with atomic flags for started, finished and stop-requested. stop
 * sets its flag and wakes the input queue, so a body blocked in waitForMessage returns and sees
 * it.
 */
#include "threads/IThread.h"

namespace vostrel
{
    namespace threads
    {
        IThread::IThread() : stopRequested(false), finished(false), started(false) {}

        IThread::~IThread()
        {
            stop();
            join();
        }

        void IThread::start()
        {
            if (started.load() && !finished.load())
                return;
            // A joinable std::thread must be joined before it is assigned, or the program
            // terminates.
            if (thread.joinable())
                thread.join();
            started.store(true);
            finished.store(false);
            stopRequested.store(false);
            thread = std::thread(&IThread::threadProc, this);
        }

        void IThread::stop()
        {
            stopRequested.store(true);
            inputQueue.wakeUp();
        }

        void IThread::join()
        {
            if (thread.joinable())
                thread.join();
        }

        void IThread::threadProc()
        {
            execute();
            finished.store(true);
        }
    }
}
