// Puts the test process into a network namespace of its own before the first test runs.
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include "NetworkTestSupport.h"
#include "support/loadMargin.h"

namespace drozzle_test
{
    namespace
    {
        bool isolatedFlag = false;
        bool broadcastFlag = false;
        std::string failure = "the private network namespace was not set up";

        const char* const LinkA = "drztest0";
        const char* const LinkB = "drztest1";

        std::string namespaceOf(const char* link)
        {
            char target[128] = {};
            const ssize_t length = readlink(link, target, sizeof(target) - 1);
            return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
        }

        // The namespace the process started in, noted before it leaves it.
        std::string originalNamespace;

        // True unless this thread is certainly in a namespace other than the one the process
        // started in and the one of process 1.
        bool sameNamespaceAsInit()
        {
            const std::string own = namespaceOf("/proc/self/ns/net");
            if (own.empty() || originalNamespace.empty() || own == originalNamespace)
                return true;
            const std::string init = namespaceOf("/proc/1/ns/net");
            return !init.empty() && own == init;
        }

        // The interfaces of the namespace this thread is in.
        std::set<std::string> interfaceNames()
        {
            std::set<std::string> names;
            if (struct if_nameindex* list = if_nameindex())
            {
                for (struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
                    names.insert(entry->if_name);
                if_freenameindex(list);
            }
            return names;
        }

        bool bringLoopbackUp()
        {
            const int fd = socket(AF_INET, SOCK_DGRAM, 0);
            if (fd < 0)
                return false;
            struct ifreq request
            {};
            std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
            bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
            if (ok)
            {
                request.ifr_flags |= IFF_UP | IFF_RUNNING;
                ok = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
            }
            close(fd);
            return ok;
        }

        class PrivateNetworkEnvironment : public ::testing::Environment
        {
        public:
            void SetUp() override
            {
                if (std::getenv("DROZZLE_SHARED_NETWORK") != nullptr)
                {
                    failure = "DROZZLE_SHARED_NETWORK is set";
                    return;
                }
                originalNamespace = namespaceOf("/proc/self/ns/net");
                if (originalNamespace.empty())
                {
                    failure = "cannot tell which network namespace the process is in";
                    return;
                }
                if (unshare(CLONE_NEWNET) != 0)
                {
                    failure = std::string("cannot create a network namespace (unshare: ") + std::strerror(errno) + ")";
                    return;
                }
                if (sameNamespaceAsInit() || interfaceNames() != std::set<std::string>{"lo"} || !bringLoopbackUp())
                {
                    failure = "the new network namespace is not what it should be";
                    return;
                }
                isolatedFlag = true;

                // Both ends of the pair stay in this namespace; the default route sends
                // 255.255.255.255 out of one end, and the other end hands it to our sockets.
                // Each ip call has a limit, so that one that hangs fails the test instead of holding it.
                const std::string a = LinkA, b = LinkB;
                const std::string ip = testsupport::boundedProgram("ip", 10);
                const std::string command = "{ " + ip + " link add " + a + " type veth peer name " + b + " && " + ip +
                                            " addr add 10.213.0.1/24 dev " + a + " && " + ip +
                                            " addr add 10.213.0.2/24 dev " + b + " && " + ip + " link set " + a +
                                            " up && " + ip + " link set " + b + " up && " + ip +
                                            " route add default dev " + a + "; } >/dev/null 2>&1";
                if (std::system(command.c_str()) != 0)
                {
                    failure = "cannot make a veth pair inside the private network namespace";
                    return;
                }
                if (sameNamespaceAsInit() || interfaceNames() != std::set<std::string>{"lo", a, b})
                {
                    failure = "unexpected interfaces inside the private network namespace";
                    return;
                }
                broadcastFlag = true;
            }
        };

        const ::testing::Environment* const RegisteredEnvironment =
            ::testing::AddGlobalTestEnvironment(new PrivateNetworkEnvironment);
    }

    bool PrivateNetwork::isolated() { return isolatedFlag && !sameNamespaceAsInit(); }
    bool PrivateNetwork::broadcastReady() { return broadcastFlag && isolated(); }
    std::string PrivateNetwork::reason() { return failure; }
}
