/*
 * Keeps a locked queue of cloned messages that any thread may post to and readers take from,
 * either at once with popMessage or by blocking on a condition variable until a message arrives or
 * wakeUp sets the woken flag. It also records which output queues feed it, so that on destruction
 * it can disconnect them. Every call into an output queue is made with this queue's lock released,
 * since those queues call back into addSender and removeSender.
 */
#include "threads/CInputQueue.h"
#include <algorithm>
#include <utility>
#include "helpers/CLoopWake.h"
#include "messages/IMessage.h"
#include "threads/COutputQueue.h"

namespace vostrel
{
    namespace threads
    {
        CInputQueue::CInputQueue() : woken(false) {}

        CInputQueue::~CInputQueue()
        {
            std::vector<COutputQueue*> former;
            {
                std::lock_guard<std::mutex> guard(lock);
                // disconnect calls back into removeSender on this queue, which takes the same
                // non-recursive mutex, so the list is swapped out under the lock first.
                former.swap(senders);
            }
            // Never call an output queue with our own lock held (lock order).
            for (COutputQueue* sender : former)
                sender->disconnect(this);

            std::lock_guard<std::mutex> guard(lock);
            messages.clear();
        }

        void CInputQueue::postMessage(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            // Cloning happens before the lock is taken, so a slow clone never holds up readers.
            std::unique_ptr<messages::IMessage> copy(message->clone());
            if (copy == nullptr)
                return;
            {
                std::lock_guard<std::mutex> guard(lock);
                messages.push_back(std::move(copy));
            }
            // Notified after the lock is released, so the woken reader can take it at once.
            signal.notify_one();
            if (wakesLoop.load())
                CLoopWake::getInstance().wake();
        }

        messages::IMessage* CInputQueue::popMessage()
        {
            std::lock_guard<std::mutex> guard(lock);
            if (messages.empty())
                return nullptr;
            // release hands ownership to the caller, who must delete the message.
            messages::IMessage* message = messages.front().release();
            messages.pop_front();
            return message;
        }

        bool CInputQueue::waitPredicate() const { return !messages.empty() || woken; }

        messages::IMessage* CInputQueue::waitForMessage()
        {
            std::unique_lock<std::mutex> guard(lock);
            signal.wait(guard, [this] { return waitPredicate(); });
            if (messages.empty())
            {
                // A wake-up with an empty queue is consumed here. When a message is returned
                // instead, the flag stays set, so the next wait on an empty queue returns null at
                // once.
                woken = false;
                return nullptr;
            }
            messages::IMessage* message = messages.front().release();
            messages.pop_front();
            return message;
        }

        messages::IMessage* CInputQueue::waitForMessageFor(std::chrono::milliseconds timeout)
        {
            std::unique_lock<std::mutex> guard(lock);
            // On a time-out the predicate is still false, the queue is empty and null is returned.
            signal.wait_for(guard, timeout, [this] { return waitPredicate(); });
            if (messages.empty())
            {
                woken = false;
                return nullptr;
            }
            messages::IMessage* message = messages.front().release();
            messages.pop_front();
            return message;
        }

        void CInputQueue::wakeUp()
        {
            {
                std::lock_guard<std::mutex> guard(lock);
                woken = true;
            }
            signal.notify_all();
        }

        std::size_t CInputQueue::getSize()
        {
            std::lock_guard<std::mutex> guard(lock);
            return messages.size();
        }

        void CInputQueue::addSender(COutputQueue* sender)
        {
            if (sender == nullptr)
                return;
            std::lock_guard<std::mutex> guard(lock);
            // Duplicates are ignored, so a sender counts once however often it connects.
            if (std::find(senders.begin(), senders.end(), sender) == senders.end())
                senders.push_back(sender);
        }

        void CInputQueue::removeSender(COutputQueue* sender)
        {
            if (sender == nullptr)
                return;
            std::lock_guard<std::mutex> guard(lock);
            senders.erase(std::remove(senders.begin(), senders.end(), sender), senders.end());
        }

        std::size_t CInputQueue::getSenderCount()
        {
            std::lock_guard<std::mutex> guard(lock);
            return senders.size();
        }
    }
}
