/*
 * Fans each posted message out to every connected input queue, which stores its own clone, and
 * keeps both sides' lists in step. connect and disconnect change this list under this queue's
 * lock, then change the receiver's sender list after releasing it.
 */
#include "threads/COutputQueue.h"
#include <algorithm>
#include "threads/CInputQueue.h"

namespace vostrel
{
    namespace threads
    {
        COutputQueue::COutputQueue() = default;

        COutputQueue::~COutputQueue()
        {
            std::vector<CInputQueue*> former;
            {
                std::lock_guard<std::mutex> guard(lock);
                former.swap(receivers);
            }
            // removeSender takes the receiver's lock, so it is called after this lock is released.
            for (CInputQueue* receiver : former)
                receiver->removeSender(this);
        }

        void COutputQueue::postMessage(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            // Held while posting, so a receiver that disconnects waits until the post is done.
            std::lock_guard<std::mutex> guard(lock);
            for (CInputQueue* receiver : receivers)
                receiver->postMessage(message);
        }

        void COutputQueue::connect(CInputQueue* receiver)
        {
            if (receiver == nullptr)
                return;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (std::find(receivers.begin(), receivers.end(), receiver) != receivers.end())
                    return;
                receivers.push_back(receiver);
            }
            receiver->addSender(this);
        }

        void COutputQueue::disconnect(CInputQueue* receiver)
        {
            if (receiver == nullptr)
                return;
            {
                std::lock_guard<std::mutex> guard(lock);
                receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
            }
            // Called even when the receiver was not connected; removing an absent sender changes
            // nothing.
            receiver->removeSender(this);
        }

        std::size_t COutputQueue::getReceiverCount()
        {
            std::lock_guard<std::mutex> guard(lock);
            return receivers.size();
        }
    }
}
