/*
 * Walks this process's descriptors in /proc/self/fd, compares the ports of each connected socket
 * with the wanted ones and cuts off the matches. A request supplies both ports and ends one
 * connection; a negative remote port ends every connection on the local port.
 */
#include "ConnectionReset.h"

#include <httplib.h>

#include <cstdlib>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace plenx::service {

namespace {

int portOf(const sockaddr_storage& a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    // Other families, such as Unix sockets, get a value no real port has.
    return -1;
}

} // namespace

void resetConnections(int localPort, int remotePort)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = strtol(entry->d_name, &end, 10);
        // Skips "." and ".." and the descriptor this listing itself holds.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        sockaddr_storage local{}, peer{};
        socklen_t localLen = sizeof local, peerLen = sizeof peer;
        if (getsockname(int(fd), reinterpret_cast<sockaddr*>(&local), &localLen) != 0
            || getpeername(int(fd), reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0)
            continue; // not a connected socket (the listening one has no peer)
        if (portOf(local) != localPort || (remotePort >= 0 && portOf(peer) != remotePort))
            continue;
        // Zero linger acts when the owner closes the descriptor, which shutdown leaves open.
        linger hard{1, 0}; // reset instead of an orderly close
        setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        shutdown(int(fd), SHUT_RDWR);
        if (remotePort >= 0)
            break;
    }
    closedir(dir);
}

void abortConnection(const httplib::Request& req)
{
    resetConnections(req.local_port, req.remote_port);
}

} // namespace plenx::service
