// What a client's connect costs while it searches the LAN for servers first: waiting for replies that never come
// should use under 5% of a core over the search's 2.25 s.
//
// The search broadcasts, so the program takes a network of its own first: a user namespace whose only interface
// is its loopback. Nothing it sends can leave the machine.
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "bench_core.h"
#include "core/command_line.h"
#include "core/console.h"
#include "net/net.h"
#include "scaling.h"

namespace {

void Discard(const char*) {}

// False, with the reason printed, where the machine cannot make a user namespace.
bool EnterPrivateNetwork() {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        std::printf("search bench: no network of its own (unshare: %s)\n", std::strerror(errno));
        return false;
    }
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strcpy(lo.ifr_name, "lo");
    bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &lo) == 0;
    lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
    up = up && ioctl(fd, SIOCSIFFLAGS, &lo) == 0;
    if (!up) std::printf("search bench: the loopback did not come up (%s)\n", std::strerror(errno));
    if (fd >= 0) close(fd);
    return up;
}

struct searchcost_t {
    double seconds;
    double core_share;
};

// A connect with no server named searches, finds nothing and gives up; its processor time against its wall time.
searchcost_t EmptySearch() {
    const std::clock_t cpu_start = std::clock();
    const auto start = std::chrono::steady_clock::now();
    std::array<char, 64> reason{};
    NET_Connect(nullptr, reason);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    return {wall, cpu / wall};
}

}  // namespace

int main() {
    if (!EnterPrivateNetwork()) return 1;
    StartBenchCore(64);
    Con_BeginRedirect(Discard);
    const std::string port = std::to_string(20000 + getpid() % 20000);
    const char* argv[] = {"search_bench", "-ip", "127.0.0.1", "-port", port.c_str()};
    COM_InitCommandLine(5, argv);
    NET_Init();
    const searchcost_t cost = EmptySearch();
    NET_Shutdown();
    Con_EndRedirect();

    std::printf("%-44s %6.2f s\n", "an empty search", cost.seconds);
    return ReportTarget("core used while a search waits", cost.core_share * 100, TARGET_BELOW, 5, "%") ? 0 : 1;
}
