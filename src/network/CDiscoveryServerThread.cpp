#include "network/CDiscoveryServerThread.h"
#include "helpers/CLoopWake.h"
#include <chrono>
#include <thread>
#include <vector>
#include "helpers/Log.h"
#include "network/CDiscoveryProtocol.h"
#include "network/deinitENet.h"
#include "network/initENet.h"
#include "network/closeENetSocket.h"

namespace vostrel
{
    namespace network
    {
        CDiscoveryServerThread::CDiscoveryServerThread(serializer::ISerializerFactory* newSerializerFactory,
                                                       const std::string& newServerName, irr::u16 newGamePort,
                                                       irr::u16 newDiscoveryPort, const std::string& newGameId)
            : socket(ENET_SOCKET_NULL), serializerFactory(newSerializerFactory), serverName(newServerName),
              gamePort(newGamePort), discoveryPort(newDiscoveryPort), gameId(newGameId), enetInitialised(false),
              bound(false), dropped(0)
        {
            address.host = ENET_HOST_ANY;
            address.port = newDiscoveryPort;
            enetInitialised = initENet(EEU_DISCOVERY_SERVER);
            if (enetInitialised)
                createSocket();
        }

        CDiscoveryServerThread::~CDiscoveryServerThread()
        {
            stop();
            join();
            closeENetSocket(socket);
            if (enetInitialised)
                deinitENet(EEU_DISCOVERY_SERVER);
        }

        void CDiscoveryServerThread::createSocket()
        {
            socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
            if (socket == ENET_SOCKET_NULL)
                return;
            enet_socket_set_option(socket, ENET_SOCKOPT_REUSEADDR, 1);
            enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
            bound = enet_socket_bind(socket, &address) == 0;
            if (!bound)
                logMessage(L"CCommandDiscoveryServer: Failed to bind discovery server socket.", irr::ELL_ERROR);
        }

        void CDiscoveryServerThread::execute()
        {
            if (serializerFactory == nullptr || socket == ENET_SOCKET_NULL)
                return;
            std::vector<irr::u8> response = CDiscoveryProtocol::makeResponse(serializerFactory, gamePort, serverName);
            if (response.empty())
                return;

            while (!stopRequested.load())
            {
                for (int taken = 0; taken < CDiscoveryProtocol::MaxDatagramsPerCycle && !stopRequested.load(); ++taken)
                {
                    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                    if (enet_socket_wait(socket, &condition, 0) != 0 || (condition & ENET_SOCKET_WAIT_RECEIVE) == 0)
                        break;

                    irr::u8 data[CDiscoveryProtocol::MaxDatagramSize] = {};
                    ENetBuffer buffer;
                    buffer.data = data;
                    buffer.dataLength = sizeof(data);
                    ENetAddress sender;
                    sender.host = ENET_HOST_ANY;
                    sender.port = 0;
                    const int received = enet_socket_receive(socket, &sender, &buffer, 1);
                    if (received < 0)
                    {
                        dropped.fetch_add(1);
                        CLoopWake::getInstance().wake();
                        continue;
                    }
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
                        enet_socket_send(socket, &sender, &answer, 1);
                        break;
                    }
                    case CDiscoveryProtocol::ERK_MALFORMED:
                        dropped.fetch_add(1);
                        // The count goes into the log at the main loop's next step.
                        CLoopWake::getInstance().wake();
                        break;
                    default: break; // another game's request
                    }
                }
                pause();
            }
        }

        void CDiscoveryServerThread::pause()
        {
            for (int i = 0; i < 10 && !stopRequested.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}
