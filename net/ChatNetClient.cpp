/*
 * Turns chat calls into JSON frames, and arriving frames into listener calls. The transport's
 * callback may run on another thread, so it only appends events to the locked inbox; service()
 * empties the inbox and does the rest on its caller's thread, which is why the flags and pending_
 * have no lock. connect() prepares the authentication frame, the Opened event sends it, and the
 * "connected" frame releases what was queued meanwhile. A Closed event resets all of this.
 */
#include "ChatNetClient.h"

#include <nlohmann/json.hpp>

namespace ludo::platform::net {

using nlohmann::json;

ChatNetClient::ChatNetClient(std::unique_ptr<ChatTransport> transport)
    : transport_(std::move(transport)) {}

// With the listener cleared first, nothing can reach it from here on. Events caused by close()
// land in the inbox and are not dispatched.
ChatNetClient::~ChatNetClient() {
    listener_ = nullptr;
    transport_->close();
}

void ChatNetClient::connect(const std::string& appId, const std::string& appVersion,
                            const AuthValues& auth) {
    // Starts as an object so that a call without parameters sends {} and not null.
    json parameters = json::object();
    for (const auto& [name, value] : auth.parameters) {
        parameters[name] = value;
    }
    // Only built here. It is sent when the Opened event is dispatched, because a transport may
    // drop frames handed to it earlier.
    authFrame_ = json{{"op", "auth"},         {"userId", auth.userId},
                      {"appId", appId},       {"appVersion", appVersion},
                      {"authType", "custom"}, {"authParameters", parameters}}
                     .dump();
    connecting_ = true;
    // The callback holds the inbox and not `this`, so an event arriving late still has a valid
    // place to go.
    auto inbox = inbox_;
    transport_->open([inbox](ChatEvent event) {
        std::lock_guard lock(inbox->mutex);
        inbox->events.push_back(std::move(event));
    });
}

// The flags stay as they are until service() dispatches the Closed event, so isConnected() can
// still be true just after this call.
void ChatNetClient::disconnect() {
    transport_->close();
}

void ChatNetClient::service() {
    std::deque<ChatEvent> events;
    {
        std::lock_guard lock(inbox_->mutex);
        // Swapping keeps the lock short and leaves it free during dispatch. That is required: a
        // listener may send a frame, and an in-process transport then pushes the reply into the
        // inbox on this same thread. Such events wait for the next service().
        events.swap(inbox_->events);
    }
    for (const auto& event : events) {
        dispatch(event);
    }
}

void ChatNetClient::dispatch(const ChatEvent& event) {
    switch (event.kind) {
        case ChatEvent::Kind::Opened:
            opened_ = true;
            transport_->send(authFrame_);
            break;
        case ChatEvent::Kind::Text:
            dispatchFrame(event.text);
            break;
        case ChatEvent::Kind::Closed: {
            // Read before the flags are reset. It includes connecting_, so a failed connection
            // attempt is reported to the listener as well.
            bool wasUp = connected_ || connecting_;
            opened_ = connected_ = connecting_ = false;
            pending_.clear();
            if (wasUp && listener_) {
                listener_->OnChatDisconnected();
            }
            break;
        }
    }
}

// Malformed JSON does not throw here, but a field of the wrong type does: "hasMessage": "yes"
// makes value() throw while reading a bool.
void ChatNetClient::dispatchFrame(const std::string& text) {
    try {
        dispatchParsed(text);
    } catch (const json::exception&) {
        // a frame of the wrong shape is dropped; the others still arrive
    }
}

void ChatNetClient::dispatchParsed(const std::string& text) {
    // With exceptions off, broken text gives a discarded value, which fails the is_object() test
    // below.
    json frame = json::parse(text, nullptr, false);
    if (!frame.is_object() || !frame.contains("op") || !frame["op"].is_string()) {
        return;  // the service never sends this; a broken frame must not stop the others
    }
    const std::string op = frame["op"];
    if (op == "connected") {
        connected_ = true;
        connecting_ = false;
        // Queued frames go out in call order before the listener is told, so whatever it sends
        // from OnChatConnected follows them.
        for (auto& queued : pending_) {
            transport_->send(std::move(queued));
        }
        pending_.clear();
        if (listener_) {
            listener_->OnChatConnected();
        }
    } else if (op == "subscribed") {
        std::vector<std::string> channels;
        if (frame.contains("channels") && frame["channels"].is_array()) {
            for (const auto& channel : frame["channels"]) {
                if (channel.is_string()) {
                    channels.push_back(channel.get<std::string>());
                }
            }
        }
        if (listener_) {
            listener_->OnChatSubscribed(channels);
        }
    } else if (op == "status") {
        // A missing key reads as null, so the type tests cover absence too. A status of 2.5 is
        // refused because it is no integer.
        if (listener_ && frame.value("user", json()).is_string() &&
            frame.value("status", json()).is_number_integer()) {
            listener_->OnStatusUpdate(frame["user"].get<std::string>(), frame["status"].get<int>(),
                                      frame.value("hasMessage", false),
                                      frame.value("message", std::string{}));
        }
    } else if (op == "private") {
        if (listener_ && frame.value("sender", json()).is_string() &&
            frame.value("message", json()).is_string()) {
            listener_->OnPrivateMessage(frame["sender"].get<std::string>(),
                                        frame["message"].get<std::string>(),
                                        frame.value("channel", std::string{}));
        }
    } else if (op == "error") {
        lastError_ = frame.value("code", std::string("Unknown"));
        const std::string request = frame.value("request", std::string{});
        if (request == "auth") {
            // A refused authentication ends the connection, as the service will not serve it.
            transport_->close();
        }
        // The listener hears of the error first. The Closed event caused by close() waits in the
        // inbox for a later service().
        if (listener_) {
            const json target = frame.value("to", json());
            listener_->OnChatError(lastError_, request,
                                   target.is_string() ? target.get<std::string>() : std::string{});
        }
    }
}

// While neither connected nor connecting, the frame is dropped without notice, so connect() has to
// come before calls that matter.
void ChatNetClient::sendOrQueue(std::string frame) {
    if (connected_) {
        transport_->send(std::move(frame));
    } else if (connecting_) {
        pending_.push_back(std::move(frame));
    }
}

void ChatNetClient::subscribe(const std::vector<std::string>& channels) {
    sendOrQueue(json{{"op", "subscribe"}, {"channels", channels}}.dump());
}

void ChatNetClient::setOnlineStatus(int status) {
    sendOrQueue(json{{"op", "setStatus"}, {"status", status}}.dump());
}

void ChatNetClient::sendPrivateMessage(const std::string& target, const std::string& message,
                                       bool /*encrypt*/) {
    sendOrQueue(json{{"op", "sendPrivate"}, {"to", target}, {"message", message}}.dump());
}

void ChatNetClient::addFriends(const std::vector<std::string>& userIds) {
    if (!userIds.empty()) {
        sendOrQueue(json{{"op", "addFriends"}, {"users", userIds}}.dump());
    }
}

void ChatNetClient::removeFriends(const std::vector<std::string>& userIds) {
    if (!userIds.empty()) {
        sendOrQueue(json{{"op", "removeFriends"}, {"users", userIds}}.dump());
    }
}

}  // namespace ludo::platform::net
