#pragma once
// Boost 1.74's Asio uses std::exchange without including <utility>; include it first.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
