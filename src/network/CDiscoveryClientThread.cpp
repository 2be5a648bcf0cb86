#include "network/CDiscoveryClientThread.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <chrono>
#include <thread>
#include "network/CDiscoveryProtocol.h"
#include "network/deinitENet.h"
#include "network/initENet.h"
#include "network/closeENetSocket.h"

namespace vostrel
{
    namespace network
    {
        CDiscoveryClientThread::CDiscoveryClientThread(serializer::ISerializerFactory* newSerializerFactory,
                                                       irr::u16 newDiscoveryPort, const std::string& newGameId)
            : socket(ENET_SOCKET_NULL), serializerFactory(newSerializerFactory), discoveryPort(newDiscoveryPort),
              gameId(newGameId), enetInitialised(false), confirming(false), confirmAddress(), confirmPort(0),
              confirmed(false), confirmAsked(false), dropped(0)
        {
            enetInitialised = initENet(EEU_DISCOVERY_CLIENT);
            if (enetInitialised)
                createSocket();
        }

        CDiscoveryClientThread::~CDiscoveryClientThread()
        {
            stop();
            join();
            closeENetSocket(socket);
            if (enetInitialised)
                deinitENet(EEU_DISCOVERY_CLIENT);
        }

        void CDiscoveryClientThread::createSocket()
        {
            socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
            if (socket == ENET_SOCKET_NULL)
                return;
            enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
            enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
        }

        void CDiscoveryClientThread::takeNewServers(std::vector<SDiscoveredServer>& servers)
        {
            std::lock_guard<std::mutex> guard(lock);
            if (newServers.empty())
                return;
            servers.insert(servers.end(), newServers.begin(), newServers.end());
            newServers.clear();
        }

        bool CDiscoveryClientThread::confirm(const std::string& address, irr::u16 gamePort, const std::string& name)
        {
            ENetAddress target;
            target.port = discoveryPort;
            // Dotted decimal only: no name lookup.
            if (enet_address_set_host_ip(&target, address.c_str()) != 0)
                return false;
            std::lock_guard<std::mutex> guard(lock);
            confirming = true;
            confirmAddress = target;
            confirmPort = gamePort;
            confirmName = name;
            confirmed.store(false);
            confirmAsked.store(true);
            return true;
        }

        void CDiscoveryClientThread::execute()
        {
            if (serializerFactory == nullptr || socket == ENET_SOCKET_NULL)
                return;
            const std::vector<irr::u8> request = CDiscoveryProtocol::makeRequest(serializerFactory, gameId);
            if (request.empty())
                return;

            while (!stopRequested.load())
            {
                ENetAddress broadcast;
                broadcast.host = ENET_HOST_BROADCAST;
                broadcast.port = discoveryPort;
                ENetBuffer buffer;
                buffer.data = const_cast<irr::u8*>(request.data());
                buffer.dataLength = request.size();
                enet_socket_send(socket, &broadcast, &buffer, 1);
                // The server being confirmed is also asked directly.
                confirmAsked.store(false);
                bool askDirectly = false;
                ENetAddress direct;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    askDirectly = confirming && !confirmed.load();
                    direct = confirmAddress;
                }
                if (askDirectly)
                    enet_socket_send(socket, &direct, &buffer, 1);

                receiveResponses();
                pause();
            }
        }

        void CDiscoveryClientThread::receiveResponses()
        {
            for (int taken = 0; taken < CDiscoveryProtocol::MaxDatagramsPerCycle && !stopRequested.load(); ++taken)
            {
                enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                if (enet_socket_wait(socket, &condition, 0) != 0 || (condition & ENET_SOCKET_WAIT_RECEIVE) == 0)
                    return;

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
                    // An error, or a datagram longer than the buffer (ENet refuses it whole).
                    dropped.fetch_add(1);
                    // The count goes into the log at the main loop's next step.
                    CLoopWake::getInstance().wake();
                    continue;
                }
                if (received == 0)
                    return; // nothing after all: the socket is non-blocking
                handleResponse(data, static_cast<std::size_t>(received), sender);
            }
        }

        void CDiscoveryClientThread::handleResponse(const irr::u8* data, std::size_t size, const ENetAddress& sender)
        {
            irr::u16 gamePort = 0;
            std::string name;
            if (!CDiscoveryProtocol::parseResponse(serializerFactory, data, size, gamePort, name))
            {
                dropped.fetch_add(1);
                CLoopWake::getInstance().wake();
                return;
            }
            const std::string addressText = CDiscoveryProtocol::formatAddress(sender.host);
            const std::string listedName = CDiscoveryProtocol::displayName(name, addressText);
            {
                // Only the server's own address can confirm it, with the port and name listed.
                std::lock_guard<std::mutex> guard(lock);
                if (confirming && sender.host == confirmAddress.host && gamePort == confirmPort &&
                    listedName == confirmName && !confirmed.load())
                {
                    confirmed.store(true);
                    CLoopWake::getInstance().wake();
                }
            }

            const std::pair<irr::u32, irr::u16> key(sender.host, gamePort);
            if (std::find(knownServers.begin(), knownServers.end(), key) != knownServers.end())
                return;
            if (knownServers.size() >= CDiscoveryProtocol::MaxKnownServers)
                return;
            const auto fromSender = std::count_if(
                knownServers.begin(), knownServers.end(),
                [&sender](const std::pair<irr::u32, irr::u16>& known) { return known.first == sender.host; });
            if (static_cast<std::size_t>(fromSender) >= CDiscoveryProtocol::MaxServersPerAddress)
                return;
            knownServers.push_back(key);

            SDiscoveredServer server;
            server.name = listedName;
            server.address = addressText;
            server.port = gamePort;
            {
                std::lock_guard<std::mutex> guard(lock);
                newServers.push_back(server);
            }
            // A new row of the server list: the main loop, asleep on a still screen, shows it.
            CLoopWake::getInstance().wake();
        }

        void CDiscoveryClientThread::pause()
        {
            // A confirmation asked for ends the pause: the server is asked at once.
            for (int i = 0; i < 10 && !stopRequested.load() && !confirmAsked.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}
