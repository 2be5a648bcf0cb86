/*
 * Runs the discovery server's body on its own thread. It builds the response datagram once, then
 * in rounds polls the listening socket and reads up to MaxDatagramsPerCycle requests. It answers
 * those for its game id by unicast to the sender and counts malformed ones in dropped. The stop
 * flag is checked between datagrams and during the pause between rounds, so a stop is seen within
 * about one 50 ms sleep.
 */
#include "network/CDiscoveryServerThread.h"
#include <chrono>
#include <thread>
#include <vector>
#include "network/CDiscoveryProtocol.h"

namespace vostrel
{
    namespace network
    {
        CDiscoveryServerThread::CDiscoveryServerThread(serializer::ISerializerFactory* newSerializerFactory,
                                                       const std::string& newServerName, irr::u16 newGamePort,
                                                       irr::u16 newDiscoveryPort, const std::string& newGameId)
            : socket(CDiscoverySocket::EP_LISTEN, newDiscoveryPort), serializerFactory(newSerializerFactory),
              serverName(newServerName), gamePort(newGamePort), gameId(newGameId)
        {}

        CDiscoveryServerThread::~CDiscoveryServerThread()
        {
            // Stops and joins before the members are destroyed, because the body reads socket,
            // serializerFactory and dropped.
            stop();
            join();
        }

        void CDiscoveryServerThread::execute()
        {
            // With no factory or no open socket the body ends at once and the thread simply
            // finishes.
            if (serializerFactory == nullptr || !socket.isOpen())
                return;
            // The answer never changes, so it is built once and the same bytes go to every
            // matching sender; if it cannot be built, nothing is ever answered.
            std::vector<irr::u8> response = CDiscoveryProtocol::makeResponse(serializerFactory, gamePort, serverName);
            if (response.empty())
                return;

            while (!stopRequested.load())
            {
                for (int taken = 0; taken < CDiscoveryProtocol::MaxDatagramsPerCycle && !stopRequested.load(); ++taken)
                {
                    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                    // A zero timeout makes this a poll: an empty socket or a failed wait ends the
                    // round instead of blocking.
                    if (enet_socket_wait(socket.get(), &condition, 0) != 0 ||
                        (condition & ENET_SOCKET_WAIT_RECEIVE) == 0)
                        break;

                    irr::u8 data[CDiscoveryProtocol::MaxDatagramSize] = {};
                    ENetBuffer buffer;
                    buffer.data = data;
                    buffer.dataLength = sizeof(data);
                    ENetAddress sender;
                    sender.host = ENET_HOST_ANY;
                    sender.port = 0;
                    const int received = enet_socket_receive(socket.get(), &sender, &buffer, 1);
                    if (received < 0)
                    {
                        dropped.add();
                        continue;
                    }
                    // Zero bytes means nothing was read from the non-blocking socket, so the round
                    // ends.
                    if (received == 0)
                        break;

                    switch (CDiscoveryProtocol::classifyRequest(serializerFactory, data,
                                                                static_cast<std::size_t>(received), gameId))
                    {
                    case CDiscoveryProtocol::ERK_MATCH:
                    {
                        ENetBuffer answer;
                        answer.data = response.data();
                        answer.dataLength = response.size();
                        enet_socket_send(socket.get(), &sender, &answer, 1);
                        break;
                    }
                    case CDiscoveryProtocol::ERK_MALFORMED: dropped.add(); break;
                    default: break; // another game's request
                    }
                }
                pause();
            }
        }

        void CDiscoveryServerThread::pause()
        {
            // Sleeps up to 10 × 50 ms = 500 ms between rounds, in short steps so that a stop
            // request is seen within 50 ms.
            for (int i = 0; i < 10 && !stopRequested.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}
