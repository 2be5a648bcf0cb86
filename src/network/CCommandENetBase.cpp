#include "network/CCommandENetBase.h"
#include <memory>
#include <sstream>
#include "helpers/Log.h"
#include "messages/IMessage.h"
#include "messages/IMessageFactory.h"
#include "network/CNetworkPacketMessage.h"
#include "serializer/IDeSerializer.h"
#include "serializer/ISerializer.h"
#include "serializer/ISerializerFactory.h"
#include "threads/IThread.h"

namespace vostrel
{
    namespace network
    {
        CCommandENetBase::CCommandENetBase(serializer::ISerializerFactory* serializerFactory, messages::IMessageFactory* messageFactory)
            : serializerFactory(serializerFactory), thread(nullptr), droppedPackets(0), droppedUnreported(0), dropReported(false)
        {
            addMessageFactory(messageFactory, false);
        }

        CCommandENetBase::CCommandENetBase(serializer::ISerializerFactory* serializerFactory,
                                           const std::vector<messages::IMessageFactory*>& factories)
            : serializerFactory(serializerFactory), thread(nullptr), droppedPackets(0), droppedUnreported(0), dropReported(false)
        {
            for (messages::IMessageFactory* factory : factories)
                addMessageFactory(factory, false);
        }

        CCommandENetBase::~CCommandENetBase()
        {
            stopThread();
            while (messages::IMessage* message = inputQueue.popMessage())
                delete message;
            for (std::size_t i = 0; i < messageFactories.size(); ++i)
                if (ownedFactories[i])
                    delete messageFactories[i];
            messageFactories.clear();
            ownedFactories.clear();
            delete serializerFactory;
            serializerFactory = nullptr;
        }

        void CCommandENetBase::addMessageFactory(messages::IMessageFactory* factory, bool owned)
        {
            if (factory == nullptr)
                return;
            messageFactories.push_back(factory);
            ownedFactories.push_back(owned);
        }

        void CCommandENetBase::sendMessage(messages::IMessage* message, irr::u32 peerTag)
        {
            if (message == nullptr || serializerFactory == nullptr || thread == nullptr)
                return;
            std::unique_ptr<serializer::ISerializer> writer(serializerFactory->createSerializer());
            if (writer == nullptr)
                return;
            message->serialize(writer.get());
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
                reader->reset();
                if (messages::IMessage* message = factory->createMessage(reader.get()))
                    return message;
            }
            return nullptr;
        }

        void CCommandENetBase::startThread(threads::IThread* newThread)
        {
            stopThread();
            thread = newThread;
            if (thread == nullptr)
                return;
            thread->getOutputQueue()->connect(&inputQueue);
            thread->start();
        }

        void CCommandENetBase::stopThread()
        {
            if (thread == nullptr)
                return;
            thread->stop();
            thread->join();
            thread->getOutputQueue()->disconnect(&inputQueue);
            delete thread;
            thread = nullptr;
        }

        void CCommandENetBase::processReceived(const wchar_t* className)
        {
            while (messages::IMessage* raw = inputQueue.popMessage())
            {
                std::unique_ptr<messages::IMessage> received(raw);
                auto* packet = dynamic_cast<CNetworkPacketMessage*>(received.get());
                if (packet == nullptr || packet->getSize() == 0)
                    continue;
                messages::IMessage* decoded = decodeMessage(packet->getData(), packet->getSize());
                if (decoded == nullptr)
                {
                    ++droppedPackets;
                    ++droppedUnreported;
                    continue;
                }
                onMessageFromNetwork(decoded, packet->getPeerTag());
            }

            if (droppedUnreported == 0)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (dropReported && now - lastDropReport < std::chrono::seconds(1))
                return;
            std::wostringstream text;
            text << className << L": Dropped " << droppedUnreported << L" network packet(s) that hold no valid message.";
            logMessage(text.str().c_str(), irr::ELL_WARNING);
            droppedUnreported = 0;
            lastDropReport = now;
            dropReported = true;
        }

        void CCommandENetBase::onMessageFromNetwork(messages::IMessage* message, irr::u32)
        {
            delete message;
        }
    }
}
