#pragma once
// The game's one web client: a blocking GET that returns the answer as text. It speaks http and
// https, and file for addresses on this machine (the offline defaults of the services). Safe to call
// from any thread; each call has its own connection.

#include <cstddef>
#include <string>

namespace lintas {

struct HttpAnswer {
    bool ok = false;     // the whole answer arrived with a status below 400
    long status = 0;     // the HTTP status; 0 for a file or no answer
    std::string body;
    std::string error;   // not ok: why, one line
};

struct HttpOptions {
    double timeoutSeconds = 3;            // the whole exchange, connection included
    std::size_t maxBytes = 4u << 20;      // a longer answer is an error, never held whole
};

HttpAnswer httpGet(const std::string& url, const HttpOptions& options = {});

}  // namespace lintas
