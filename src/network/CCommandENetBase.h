#pragma once
#include <cstddef>
#include <memory>
#include <vector>
#include <irrTypes.h>
#include "command/ICommand.h"
#include "helpers/CRateLimitedReport.h"
#include "threads/CInputQueue.h"

namespace vostrel
{
    namespace messages
    {
        class IMessage;
        class IMessageFactory;
    }
    namespace serializer
    {
        class ISerializerFactory;
    }
    namespace threads
    {
        class IThread;
    }

    namespace network
    {
        // Base of the ENet commands: serialises outgoing messages into packet messages for its
        // network thread and decodes the packets the thread receives.
        class CCommandENetBase : public command::ICommand
        {
        public:
            // Takes over the serialiser factory; the message factory (if any) stays the caller's.
            CCommandENetBase(serializer::ISerializerFactory* newSerializerFactory,
                             messages::IMessageFactory* messageFactory);
            CCommandENetBase(serializer::ISerializerFactory* newSerializerFactory,
                             const std::vector<messages::IMessageFactory*>& messageFactories);
            // Stops the thread, deletes what is still queued, the owned message factories and
            // the serialiser factory (last).
            ~CCommandENetBase() override;

            // Serialises the message and queues the bytes for the thread; the caller keeps the
            // message. A peer tag of 0 means every connection; a server thread sends a packet
            // with another tag only to the client with that tag.
            void sendMessage(messages::IMessage* message, irr::u32 peerTag = 0);
            // Tries every message factory in turn, each on a freshly reset reader; null when
            // none gives a message. The caller owns the result.
            messages::IMessage* decodeMessage(const irr::u8* data, std::size_t size);
            // Adds a factory to try after those added before. A null factory is ignored. Borrowed:
            // the factory must outlive the command.
            void addMessageFactory(messages::IMessageFactory* factory);
            // The same for a factory the command takes over (deleted with the command).
            void addMessageFactory(std::unique_ptr<messages::IMessageFactory> factory);

            // Received packets that did not decode or were larger than the record cap, since
            // the command was made.
            std::size_t getDroppedPacketCount() const { return dropped.getTotal() + oversized.getTotal(); }
            // Records not sent because they were larger than the record cap.
            std::size_t getUnsentCount() const { return unsent.getTotal(); }

        protected:
            // Takes the thread over and starts it (after stopping the one before).
            void startThread(std::unique_ptr<threads::IThread> newThread);
            void stopThread();

            // Takes every message the thread posted, decodes the packets and hands each
            // decoded message to onMessageFromNetwork. Undecodable packets are dropped and
            // logged (at most one line a second, with the count, so a flood cannot fill the log),
            // and so are packets above the record cap and records that were too large to send.
            void processReceived(const wchar_t* className);
            // Called on the main thread for each decoded message; takes it over. The peer tag
            // tells a server which client sent it (0 for a client's server). Deletes it here.
            virtual void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag);

            // Destroyed in reverse order: the queue, the thread (already stopped), the factories,
            // the serialiser factory last.
            std::unique_ptr<serializer::ISerializerFactory> serializerFactory;
            // Every factory in the order they are tried: borrowed ones and those of ownedFactories.
            std::vector<messages::IMessageFactory*> messageFactories;
            std::vector<std::unique_ptr<messages::IMessageFactory>> ownedFactories;
            std::unique_ptr<threads::IThread> thread;
            threads::CInputQueue inputQueue;

        private:
            CRateLimitedReport dropped;
            CRateLimitedReport oversized;
            CRateLimitedReport unsent;
        };
    }
}
