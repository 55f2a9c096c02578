/*
 * Keeps routes in the order they were added and serves a request in two steps: match() finds the
 * route, run() calls its handler or builds the error reply. Between the two the caller can see
 * whether the route blocks and choose a thread. The matched pointer points into the route vector,
 * so add() and clear() must not run while it is in use.
 */
#include "HttpRouter.h"

namespace ludo::server {

// Both strings go in unescaped, so callers pass text without quotes or backslashes.
std::string jsonErrorBody(const std::string& code, const std::string& reason) {
    return "{\"error\":\"" + code + "\",\"reason\":\"" + reason + "\"}";
}

void HttpRouter::add(std::string method, std::string pathOrPrefix, bool blocking,
                     HttpHandler handler) {
    const bool prefix = !pathOrPrefix.empty() && pathOrPrefix.back() == '/';
    routes_.push_back(
        {std::move(method), std::move(pathOrPrefix), prefix, blocking, std::move(handler)});
}

const HttpRouter::Route* HttpRouter::match(const HttpRequest& request, bool& pathKnown) const {
    pathKnown = false;
    for (const Route& route : routes_) {
        // "/api/" matches "/api/v1" but not "/api". The first route matching path and method wins,
        // so an earlier prefix hides a later exact path.
        const bool matches =
            route.prefix ? request.path.rfind(route.path, 0) == 0 : request.path == route.path;
        if (!matches) {
            continue;
        }
        pathKnown = true;
        if (route.method == request.method) {
            return &route;
        }
    }
    return nullptr;
}

HttpResponse HttpRouter::run(const Route* route, bool pathKnown, const HttpRequest& request,
                             Logger& log) const {
    if (route == nullptr) {
        HttpResponse missing;
        missing.status = pathKnown ? 405 : 404;
        missing.body = pathKnown ? jsonErrorBody("method_not_allowed", "method not allowed here")
                                 : jsonErrorBody("not_found", "no such resource");
        return missing;
    }
    try {
        return route->handler(request);
    } catch (const std::exception& error) {
        log.error("http_handler_failed", {{"path", request.path}, {"error", error.what()}});
        HttpResponse failed;
        failed.status = 500;
        failed.body = jsonErrorBody("internal", "the request could not be handled");
        return failed;
    }
}

}  // namespace ludo::server
