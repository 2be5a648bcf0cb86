/*
 * Connects message objects on the main thread with a network thread that moves raw bytes.
 * sendMessage serialises a message and posts its bytes as a packet message to the thread's input
 * queue. The thread's output queue is connected to inputQueue, and processReceived pops those
 * packets, decodes each by trying the message factories in order, and hands the results to
 * onMessageFromNetwork. Three rate-limited reports count packets that did not decode, packets over
 * the record cap, and records too large to send. startThread and stopThread tie the queue
 * connection to the thread's life.
 */
#include "network/CCommandENetBase.h"
#include <memory>
#include <string>
#include <utility>
#include "helpers/Log.h"
#include "messages/IMessage.h"
#include "messages/IMessageFactory.h"
#include "network/CNetworkPacketMessage.h"
#include "network/SENetLimits.h"
#include "serializer/IDeSerializer.h"
#include "serializer/ISerializer.h"
#include "serializer/ISerializerFactory.h"
#include "threads/IThread.h"

namespace vostrel
{
    namespace network
    {
        CCommandENetBase::CCommandENetBase(serializer::ISerializerFactory* newSerializerFactory,
                                           messages::IMessageFactory* messageFactory)
            : serializerFactory(newSerializerFactory)
        {
            // The thread's packets wake the main loop, which sleeps on a still screen.
            inputQueue.setWakesLoop(true);
            addMessageFactory(messageFactory);
        }

        CCommandENetBase::CCommandENetBase(serializer::ISerializerFactory* newSerializerFactory,
                                           const std::vector<messages::IMessageFactory*>& factories)
            : serializerFactory(newSerializerFactory)
        {
            inputQueue.setWakesLoop(true);
            for (messages::IMessageFactory* factory : factories)
                addMessageFactory(factory);
        }

        CCommandENetBase::~CCommandENetBase()
        {
            stopThread();
            // Stopped first so nothing more is posted; each message still queued is then popped
            // and deleted by the temporary unique_ptr until the queue gives null.
            while (std::unique_ptr<messages::IMessage>(inputQueue.popMessage()) != nullptr)
                ;
            messageFactories.clear();
            ownedFactories.clear();
            serializerFactory.reset();
        }

        void CCommandENetBase::addMessageFactory(messages::IMessageFactory* factory)
        {
            if (factory != nullptr)
                messageFactories.push_back(factory);
        }

        void CCommandENetBase::addMessageFactory(std::unique_ptr<messages::IMessageFactory> factory)
        {
            if (factory == nullptr)
                return;
            // The raw pointer is listed before ownership moves, so factories are tried in the
            // order they were added, borrowed or owned.
            messageFactories.push_back(factory.get());
            ownedFactories.push_back(std::move(factory));
        }

        void CCommandENetBase::sendMessage(messages::IMessage* message, irr::u32 peerTag)
        {
            if (message == nullptr || serializerFactory == nullptr || thread == nullptr)
                return;
            std::unique_ptr<serializer::ISerializer> writer(serializerFactory->createSerializer());
            if (writer == nullptr)
                return;
            message->serialize(writer.get());
            // Checked after serialising: a record above the cap is only counted in unsent, and it
            // is logged at the next processReceived.
            if (writer->getBufferSize() > SENetLimits::MaxRecordSize)
            {
                unsent.add();
                return;
            }
            // An empty buffer posts nothing.
            if (writer->getBuffer() != nullptr && writer->getBufferSize() != 0)
            {
                CNetworkPacketMessage packet(writer->getBuffer(), writer->getBufferSize(), peerTag);
                thread->getInputQueue()->postMessage(&packet);
            }
        }

        messages::IMessage* CCommandENetBase::decodeMessage(const irr::u8* data, std::size_t size)
        {
            if (data == nullptr || size == 0 || serializerFactory == nullptr)
                return nullptr;
            std::unique_ptr<serializer::IDeSerializer> reader(serializerFactory->createDeSerializer(data, size));
            if (reader == nullptr || !reader->isValid())
                return nullptr;
            for (messages::IMessageFactory* factory : messageFactories)
            {
                if (factory == nullptr)
                    continue;
                // Reset before each factory, since a rejected attempt may have read part of the
                // record, such as its id; every factory starts from the first byte.
                reader->reset();
                if (messages::IMessage* message = factory->createMessage(reader.get()))
                    return message;
            }
            return nullptr;
        }

        void CCommandENetBase::startThread(std::unique_ptr<threads::IThread> newThread)
        {
            // Stopping first disconnects the previous thread, so inputQueue is fed by at most one
            // thread.
            stopThread();
            thread = std::move(newThread);
            if (thread == nullptr)
                return;
            // Connected before start, so the first packets the thread posts reach inputQueue.
            thread->getOutputQueue()->connect(&inputQueue);
            thread->start();
        }

        void CCommandENetBase::stopThread()
        {
            if (thread == nullptr)
                return;
            thread->stop();
            thread->join();
            // Disconnected only after join, when the thread can post no more.
            thread->getOutputQueue()->disconnect(&inputQueue);
            thread.reset();
        }

        void CCommandENetBase::processReceived(const wchar_t* className)
        {
            while (messages::IMessage* raw = inputQueue.popMessage())
            {
                std::unique_ptr<messages::IMessage> received(raw);
                auto* packet = dynamic_cast<CNetworkPacketMessage*>(received.get());
                // Anything that is not a packet, or an empty packet, is deleted by received
                // without being counted.
                if (packet == nullptr || packet->getSize() == 0)
                    continue;
                // A packet even one byte over MaxRecordSize is counted in oversized and never
                // decoded.
                if (packet->getSize() > SENetLimits::MaxRecordSize)
                {
                    oversized.add();
                    continue;
                }
                std::unique_ptr<messages::IMessage> decoded(decodeMessage(packet->getData(), packet->getSize()));
                if (decoded == nullptr)
                {
                    dropped.add();
                    continue;
                }
                // Ownership of the decoded message passes to the handler; the packet itself is
                // deleted by received.
                onMessageFromNetwork(decoded.release(), packet->getPeerTag());
            }

            // Reports are flushed once, after the queue is empty; a null class name falls back to
            // this class's name.
            const std::wstring name = className != nullptr ? className : L"CCommandENetBase";
            dropped.flush(
                [&](std::size_t count) {
                    return name + L": Dropped " + std::to_wstring(count) +
                           L" network packet(s) that hold no valid message.";
                },
                irr::ELL_WARNING);
            oversized.flush(
                [&](std::size_t count) {
                    return name + L": Dropped " + std::to_wstring(count) + L" network packet(s) larger than " +
                           std::to_wstring(SENetLimits::MaxRecordSize) + L" bytes.";
                },
                irr::ELL_WARNING);
            unsent.flush(
                [&](std::size_t count) {
                    return name + L": Did not send " + std::to_wstring(count) + L" record(s) larger than " +
                           std::to_wstring(SENetLimits::MaxRecordSize) + L" bytes.";
                },
                irr::ELL_WARNING);
        }

        void CCommandENetBase::onMessageFromNetwork(messages::IMessage* message, irr::u32)
        {
            // The default handler only deletes the message.
            const std::unique_ptr<messages::IMessage> unused(message);
        }
    }
}
