/*
 * Turns a client's raw bytes into whole messages and control frames, and builds the frames sent
 * back. feed() appends to input_, and next() then cuts frames off its front, unmasks them and
 * passes them to onFrame(), which joins fragments in message_. Callers repeat next() until it
 * returns nothing, because one feed may complete several frames, and parsed bytes are dropped only
 * then or when the parser stops. A close frame or a fault sets stopped_, which is never cleared.
 * The encoding functions are static and touch none of this state.
 */
#include "WsFrameParser.h"

#include "Utf8.h"

namespace ludo::server {

WsFrameParser::WsFrameParser(std::size_t maxMessageBytes) : maxMessage_(maxMessageBytes) {}

void WsFrameParser::feed(std::string_view bytes) {
    if (!stopped_) {
        input_.append(bytes);
    }
}

std::optional<WsFrameParser::Frame> WsFrameParser::next() {
    while (!stopped_) {
        const std::size_t left = input_.size() - consumed_;
        if (left < 2) {
            break;
        }
        // Points into input_, so it is valid only until compact() or feed() changes that string.
        // For example, bytes 0x81 0x85 mean a final text frame, masked, with 5 payload bytes: 2 +
        // 4 + 5 = 11 bytes in all.
        const auto* p = reinterpret_cast<const unsigned char*>(input_.data() + consumed_);
        const bool fin = (p[0] & 0x80) != 0;
        const unsigned opcode = p[0] & 0x0F;
        const bool masked = (p[1] & 0x80) != 0;
        std::uint64_t length = p[1] & 0x7F;
        std::size_t header = 2;
        if (length == 126) {
            if (left < 4) {
                break;
            }
            // Big-endian: 0x01 0x2C gives 300.
            length = (std::uint64_t{p[2]} << 8) | p[3];
            header = 4;
        } else if (length == 127) {
            if (left < 10) {
                break;
            }
            length = 0;
            for (int i = 0; i < 8; ++i) {
                length = (length << 8) | p[2 + i];
            }
            header = 10;
        }
        // A 64-bit length with its top bit set is no length at all.
        if ((p[0] & 0x70) != 0 || !masked || (length >> 63) != 0) {
            return fault(kProtocolError, "ws_protocol_error", "malformed frame");
        }
        const bool control = (opcode & 0x08) != 0;
        if (control && (!fin || length > 125)) {
            return fault(kProtocolError, "ws_protocol_error", "malformed control frame");
        }
        // Written so that no length the peer claims can wrap the sum.
        if (!control && (length > maxMessage_ || message_.size() > maxMessage_ - length)) {
            return fault(kTooBig, "frame_too_large", "message too big");
        }
        // Neither subtraction can wrap: left >= header was established above, and the first test
        // ensures 4 mask bytes before they are subtracted. Nothing is consumed yet, so the next
        // call reads this header again.
        if (left - header < 4 || left - header - 4 < length) {
            break;  // the frame is not all here yet
        }
        const unsigned char* mask = p + header;
        std::string payload(reinterpret_cast<const char*>(p + header + 4),
                            static_cast<std::size_t>(length));
        for (std::size_t i = 0; i < payload.size(); ++i) {
            payload[i] = static_cast<char>(payload[i] ^ static_cast<char>(mask[i % 4]));
        }
        // Must come before onFrame(), which may stop the parser and reset consumed_ to 0; adding
        // afterwards would leave it past the end of the emptied input_ and make buffered() wrap.
        consumed_ += header + 4 + static_cast<std::size_t>(length);
        if (auto frame = onFrame(fin, opcode, std::move(payload))) {
            return frame;
        }
    }
    compact();
    return std::nullopt;
}

std::optional<WsFrameParser::Frame> WsFrameParser::onFrame(bool fin, unsigned opcode,
                                                           std::string payload) {
    switch (opcode) {
        case 0x0:  // continuation
            // The flag decides, not message_.empty(), since a message may open with an empty
            // fragment.
            if (!inMessage_) {
                return fault(kProtocolError, "ws_protocol_error", "continuation without a message");
            }
            message_ += payload;
            break;
        case 0x1:
        case 0x2:
            if (inMessage_) {
                return fault(kProtocolError, "ws_protocol_error",
                             "new message inside a fragmented one");
            }
            inMessage_ = true;
            binary_ = opcode == 0x2;
            message_ = std::move(payload);
            break;
        case 0x8:
            return onClose(payload);
        case 0x9:
            return Frame{Kind::Ping, std::move(payload), 0, {}, {}};
        case 0xA:
            return Frame{Kind::Pong, {}, 0, {}, {}};
        default:
            return fault(kProtocolError, "ws_protocol_error", "unknown opcode");
    }
    // Only data frames get here. Control frames returned above, so one arriving between two
    // fragments leaves message_ and inMessage_ as they were.
    if (!fin) {
        return std::nullopt;
    }
    inMessage_ = false;
    std::string text = std::move(message_);
    // A moved-from string has unspecified contents, and the size check in next() counts message_
    // against the limit of the following message.
    message_ = std::string();
    if (binary_) {
        return fault(kUnsupportedData, "binary_frame", "binary frames are not accepted");
    }
    // Checked on the joined text, because a fragment boundary may fall inside a multi-byte
    // character.
    if (!isValidUtf8(text)) {
        return fault(kInvalidPayload, "invalid_utf8", "text is not valid UTF-8");
    }
    return Frame{Kind::Text, std::move(text), 0, {}, {}};
}

// A close frame ends the parse whatever it holds; one that breaks the rules is answered as a
// fault.
std::optional<WsFrameParser::Frame> WsFrameParser::onClose(const std::string& payload) {
    if (payload.empty()) {
        stopped_ = true;
        compact();
        return Frame{Kind::Close, {}, kNormal, {}, {}};
    }
    // A one-byte payload cannot hold a code, so it becomes 0, which isSendableCloseCode() rejects.
    // That also guarantees the two bytes substr(2) skips below. The unsigned casts stop bytes
    // above 0x7F from being sign-extended; 0x03 0xE8 gives 1000.
    const std::uint16_t code =
        payload.size() < 2
            ? 0
            : static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                         static_cast<unsigned char>(payload[1]));
    if (!isSendableCloseCode(code)) {
        return fault(kProtocolError, "ws_protocol_error", "malformed close frame");
    }
    if (!isValidUtf8(std::string_view(payload).substr(2))) {
        return fault(kInvalidPayload, "invalid_utf8", "close reason is not valid UTF-8");
    }
    stopped_ = true;
    compact();
    return Frame{Kind::Close, {}, code, {}, {}};
}

WsFrameParser::Frame WsFrameParser::fault(std::uint16_t code, const char* refusal,
                                          const char* reason) {
    // Set before compact(), which releases both buffers only when it sees the parser stopped.
    stopped_ = true;
    compact();
    return Frame{Kind::Fault, {}, code, refusal, reason};
}

// Drops what was parsed; a stopped or idle parser holds no memory at all.
void WsFrameParser::compact() {
    if (stopped_) {
        input_ = std::string();
        message_ = std::string();
        consumed_ = 0;
        return;
    }
    // Moves an incomplete frame to the front. next() does this once per run of frames rather than
    // after each, so a burst of small frames does not shift the buffer repeatedly.
    input_.erase(0, consumed_);
    consumed_ = 0;
    if (input_.empty()) {
        input_.shrink_to_fit();
    }
}

bool WsFrameParser::isSendableCloseCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) {
        return true;  // libraries and applications
    }
    // The defined codes, without those reserved for local use (1004-1006, 1015).
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014);
}

std::string WsFrameParser::encode(unsigned opcode, std::string_view payload) {
    std::string frame;
    // 10 is the longest header: 2 bytes plus a 64-bit length.
    frame.reserve(payload.size() + 10);
    frame += static_cast<char>(0x80 | opcode);
    if (payload.size() < 126) {
        frame += static_cast<char>(payload.size());
    } else if (payload.size() <= 0xFFFF) {
        // 300 bytes are announced as 126, 0x01, 0x2C.
        frame += static_cast<char>(126);
        frame += static_cast<char>((payload.size() >> 8) & 0xFF);
        frame += static_cast<char>(payload.size() & 0xFF);
    } else {
        frame += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            frame +=
                static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xFF);
        }
    }
    frame += payload;
    return frame;
}

// Must produce the same header bytes as encode() for a text: after a partial send, WsSession
// encodes the text again and skips the number of bytes already sent.
std::size_t WsFrameParser::writeTextHeader(unsigned char* out, std::size_t size) {
    out[0] = 0x81;
    if (size < 126) {
        out[1] = static_cast<unsigned char>(size);
        return 2;
    }
    if (size <= 0xFFFF) {
        out[1] = 126;
        out[2] = static_cast<unsigned char>((size >> 8) & 0xFF);
        out[3] = static_cast<unsigned char>(size & 0xFF);
        return 4;
    }
    out[1] = 127;
    for (int i = 0; i < 8; ++i) {
        out[2 + i] =
            static_cast<unsigned char>((static_cast<std::uint64_t>(size) >> (56 - 8 * i)) & 0xFF);
    }
    return 10;
}

std::string WsFrameParser::closePayload(std::uint16_t code, std::string_view reason) {
    std::string payload;
    payload += static_cast<char>(code >> 8);
    payload += static_cast<char>(code & 0xFF);
    payload += reason.substr(0, 120);  // a control frame holds 125 bytes
    return payload;
}

}  // namespace ludo::server
