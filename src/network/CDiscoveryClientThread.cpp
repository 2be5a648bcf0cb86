/*
 * Runs the client side of LAN discovery on its own thread. Each cycle, execute broadcasts a
 * request, optionally asks the server being confirmed directly, and reads answers until the cycle
 * ends. Each answer is parsed, checked against the pending confirmation and passed to
 * CDiscoveredServers; the rows it admits or gives up go into lists the main thread drains with
 * takeChanges. The mutex guards those lists, the search result and the confirmation target.
 * confirmed and confirmAsked are atomics, so both sides can poll them without the lock.
 */
#include "network/CDiscoveryClientThread.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include "network/CDiscoveryProtocol.h"
#include "network/findBroadcastAddresses.h"

namespace vostrel
{
    namespace network
    {
        namespace
        {
            // The wait of one look at the socket: the stop flag is seen at least this often.
            constexpr enet_uint32 DiscoveryWaitMs = 50;
            // Datagrams read before the stop flag and the time are looked at again.
            constexpr int DatagramsPerTurn = 512;
        }

        CDiscoveryClientThread::CDiscoveryClientThread(serializer::ISerializerFactory* newSerializerFactory,
                                                       irr::u16 newDiscoveryPort, const std::string& newGameId)
            : socket(CDiscoverySocket::EP_SEARCH, newDiscoveryPort), serializerFactory(newSerializerFactory),
              discoveryPort(newDiscoveryPort), gameId(newGameId), knownServers(newDiscoveryPort), confirming(false),
              confirmAddress(), confirmPort(0), confirmed(false), confirmAsked(false), searched(false),
              searchReached(false)
        {}

        CDiscoveryClientThread::~CDiscoveryClientThread()
        {
            // Stops and joins the thread before the socket and lists that the body uses are
            // destroyed.
            stop();
            join();
        }

        void CDiscoveryClientThread::takeChanges(std::vector<SDiscoveredServer>& lost,
                                                 std::vector<SDiscoveredServer>& found)
        {
            std::lock_guard<std::mutex> guard(lock);
            // Appends rather than replaces, so the caller's vectors keep what they already hold.
            // Both pending lists are emptied under the same lock, so no change is taken twice.
            lost.insert(lost.end(), lostServers.begin(), lostServers.end());
            lostServers.clear();
            found.insert(found.end(), newServers.begin(), newServers.end());
            newServers.clear();
        }

        bool CDiscoveryClientThread::getSearchResult(bool& reached, std::string& why) const
        {
            std::lock_guard<std::mutex> guard(lock);
            reached = searchReached;
            why = searchFailure;
            return searched;
        }

        bool CDiscoveryClientThread::confirm(const std::string& address, irr::u16 gamePort, const std::string& name)
        {
            ENetAddress target;
            // The direct request goes to the discovery port, where a discovery server answers.
            target.port = discoveryPort;
            // Dotted decimal only: no name lookup.
            if (enet_address_set_host_ip(&target, address.c_str()) != 0)
                return false;
            // The address is parsed before the lock is taken, so a bad address changes nothing.
            std::lock_guard<std::mutex> guard(lock);
            confirming = true;
            confirmAddress = target;
            confirmPort = gamePort;
            confirmName = name;
            // confirmed is reset before confirmAsked is set, so the read loop never cuts a cycle
            // short while a stale confirmation is still visible.
            confirmed.store(false);
            confirmAsked.store(true);
            return true;
        }

        void CDiscoveryClientThread::execute()
        {
            // Without a factory, a socket or a request, the body ends at once and getSearchResult
            // keeps returning false.
            if (serializerFactory == nullptr || !socket.isOpen())
                return;
            const std::vector<irr::u8> request = CDiscoveryProtocol::makeRequest(serializerFactory, gameId);
            if (request.empty())
                return;

            while (!stopRequested.load())
            {
                // Each cycle lasts SearchTime from the moment it starts, so the requests go out
                // about every 500 ms.
                const auto end = std::chrono::steady_clock::now() + SearchTime;
                sendRequests(request);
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
                {
                    ENetBuffer buffer;
                    buffer.data = const_cast<irr::u8*>(request.data());
                    buffer.dataLength = request.size();
                    // The result is not checked; the next cycle asks again for as long as the
                    // server stays unconfirmed.
                    enet_socket_send(socket.get(), &direct, &buffer, 1);
                }

                receiveUntil(end);
            }
        }

        void CDiscoveryClientThread::sendRequests(const std::vector<irr::u8>& request)
        {
            std::string noInterface;
            // The general broadcast always comes first, even when no interface address is found.
            std::vector<irr::u32> targets{ENET_HOST_BROADCAST};
            for (irr::u32 address : findBroadcastAddresses(&noInterface))
                targets.push_back(address);

            ENetBuffer buffer;
            buffer.data = const_cast<irr::u8*>(request.data());
            buffer.dataLength = request.size();
            bool reached = false;
            std::string failures;
            for (irr::u32 target : targets)
            {
                ENetAddress to;
                to.host = target;
                to.port = discoveryPort;
                const int sent = enet_socket_send(socket.get(), &to, &buffer, 1);
                // Success on any one target counts as reached. For example, if the first target
                // fails and the second succeeds, reached is true and no reason is kept.
                if (sent > 0)
                {
                    reached = true;
                    continue;
                }
                // A result of 0 means the non-blocking socket could not take the datagram; only a
                // negative result has an errno worth reporting.
                const std::string why = sent < 0 ? std::strerror(errno) : "the send buffer is full";
                failures += (failures.empty() ? "" : "; ") + CDiscoveryProtocol::formatAddress(target) + ": " + why;
            }
            // Whatever findBroadcastAddresses noted in noInterface goes ahead of the per-address
            // failures.
            if (!noInterface.empty())
                failures = noInterface + "; " + failures;

            std::lock_guard<std::mutex> guard(lock);
            searched = true;
            searchReached = reached;
            searchFailure = reached ? std::string() : failures;
        }

        void CDiscoveryClientThread::receiveUntil(std::chrono::steady_clock::time_point end)
        {
            // A confirmation asked for ends the wait: the server is asked at once.
            while (!stopRequested.load() && !confirmAsked.load())
            {
                const bool more = receiveSome(DatagramsPerTurn);
                const auto now = std::chrono::steady_clock::now();
                if (now >= end)
                    return;
                if (more)
                    continue;
                // The + 1 rounds up, so the wait does not end just before the deadline and spin.
                // For example, 0.4 ms left truncates to 0 and waits 1 ms; 120 ms left waits only
                // 50 ms, so the stop flag is looked at again in time.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count() + 1;
                enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                enet_socket_wait(socket.get(), &condition,
                                 std::min<enet_uint32>(DiscoveryWaitMs, static_cast<enet_uint32>(left)));
            }
        }

        bool CDiscoveryClientThread::receiveSome(int budget)
        {
            // A failed read also uses up the budget, so a run of errors cannot hold the loop.
            for (int taken = 0; taken < budget && !stopRequested.load(); ++taken)
            {
                // The buffer and the sender are reset for every datagram, so nothing is left over
                // from the previous read.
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
                    // An error, or a datagram longer than the buffer (ENet refuses it whole).
                    dropped.add();
                    continue;
                }
                if (received == 0)
                    return false; // nothing (left): the socket is non-blocking
                handleResponse(data, static_cast<std::size_t>(received), sender);
            }
            // Budget used up, or a stop was seen: the caller checks the time and the stop before
            // reading again.
            return true;
        }

        void CDiscoveryClientThread::handleResponse(const irr::u8* data, std::size_t size, const ENetAddress& sender)
        {
            irr::u16 gamePort = 0;
            std::string name;
            if (!CDiscoveryProtocol::parseResponse(serializerFactory, data, size, gamePort, name))
            {
                dropped.add();
                return;
            }
            const std::string addressText = CDiscoveryProtocol::formatAddress(sender.host);
            // The confirmation compares this listed name, not the raw one, because confirm() is
            // given the name as it was reported to the list.
            const std::string listedName = CDiscoveryProtocol::displayName(name, addressText);
            {
                // Only the server's own address can confirm it, with the port and name listed.
                std::lock_guard<std::mutex> guard(lock);
                // This check runs before admission, so an answer from a server that is already
                // known, or refused by the limits, can still confirm.
                if (confirming && sender.host == confirmAddress.host && gamePort == confirmPort &&
                    listedName == confirmName && !confirmed.load())
                {
                    confirmed.store(true);
                    // The main loop is woken so it sees the confirmation without waiting for its
                    // next turn.
                    CLoopWake::getInstance().wake();
                }
            }

            CDiscoveredServers::SGivenUp givenUp;
            // knownServers is used only here, on this thread, so it is not under the lock.
            const CDiscoveredServers::EAdmission admission =
                knownServers.admit(sender.host, sender.port, gamePort, &givenUp);
            if (admission != CDiscoveredServers::EA_NEW && admission != CDiscoveredServers::EA_REPLACING)
                return;
            SDiscoveredServer server;
            server.name = listedName;
            server.address = addressText;
            server.port = gamePort;
            {
                std::lock_guard<std::mutex> guard(lock);
                // The give-up and the new row are recorded under the same lock, so takeChanges
                // sees both together.
                if (admission == CDiscoveredServers::EA_REPLACING)
                    giveUp(CDiscoveryProtocol::formatAddress(givenUp.address), givenUp.gamePort);
                newServers.push_back(server);
            }
            // A new row of the server list: the main loop, asleep on a still screen, shows it.
            CLoopWake::getInstance().wake();
        }

        void CDiscoveryClientThread::giveUp(const std::string& address, irr::u16 gamePort)
        {
            // One the main thread has not taken yet leaves unseen.
            for (auto pending = newServers.begin(); pending != newServers.end(); ++pending)
                if (pending->address == address && pending->port == gamePort)
                {
                    // A row the main thread never took is removed unseen rather than reported as
                    // lost.
                    newServers.erase(pending);
                    return;
                }
            // Only the address and port are filled in; a lost entry is matched on those, not on
            // its name.
            SDiscoveredServer server;
            server.address = address;
            server.port = gamePort;
            lostServers.push_back(server);
        }
    }
}
