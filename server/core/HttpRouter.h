#pragma once
// The HTTP routes of the listener: which handler serves a request, and the answer when none
// does or the handler fails.

#include <string>
#include <vector>

#include "Http.h"
#include "Logger.h"

namespace ludo::server {

// {"error": code, "reason": reason}: the listener's own error replies.
std::string jsonErrorBody(const std::string& code, const std::string& reason);

class HttpRouter {
public:
    struct Route {
        std::string method;
        std::string path;
        bool prefix;  // path ends in '/': matches everything below it
        bool blocking;
        HttpHandler handler;
    };

    void add(std::string method, std::string pathOrPrefix, bool blocking, HttpHandler handler);
    void clear() { routes_.clear(); }

    // The route for the request's path and method; null when none (pathKnown: some route has
    // the path under another method).
    const Route* match(const HttpRequest& request, bool& pathKnown) const;
    // Runs the route, or answers 404/405 when there is none; a handler that throws gets a 500
    // and a log line.
    HttpResponse run(const Route* route, bool pathKnown, const HttpRequest& request,
                     Logger& log) const;

private:
    std::vector<Route> routes_;
};

}  // namespace ludo::server
