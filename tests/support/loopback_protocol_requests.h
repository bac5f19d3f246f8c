#pragma once

#include "support/loopback_http_server.h"

#include <QString>

#include <optional>

namespace quillory::testing {

// The requests of the sync and account protocols as the protocols describe them, in one table:
// for each method and path the headers it carries, the query it may have, and its body's keys in
// order with their types (the nested objects too: mutations, the legal acceptance). The loopback
// server checks every request against it and refuses one that differs, so a client change that
// drifts from the protocol fails the tests that talk to the server.
class LoopbackProtocolRequests {
public:
    // What `request` does differently from the protocol, in one sentence naming the key or header;
    // none when it is sent as the protocol says, or when it names no request of the protocols (the
    // server's own answers, 404 and the like, cover those).
    static std::optional<QString> problemWith(const LoopbackHttpServer::Request& request);
};

} // namespace quillory::testing
