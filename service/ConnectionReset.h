#pragma once

namespace httplib {
struct Request;
}

namespace plenx::service {

// httplib gives handlers no handle on their connection, nor stop() on idle keep-alive ones; these
// find the connected sockets of this process by their ends and cut them off (the peer reads the
// end of the stream, or a reset, and never an answer).

// The connections to localPort; remotePort -1 matches every peer.
void resetConnections(int localPort, int remotePort);
// The connection `req` came on: whatever the handler then answers goes nowhere.
void abortConnection(const httplib::Request& req);

} // namespace plenx::service
