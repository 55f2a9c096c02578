#pragma once
// WebSocket framing (RFC 6455, version 13, no extensions) without a socket: the bytes a client
// sent go in, whole messages, control frames and faults come out. Server frames are encoded
// here too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

class WsFrameParser {
public:
    enum class Kind {
        Text,   // a whole text message, reassembled from its fragments, valid UTF-8
        Ping,   // payload: to be echoed in a pong
        Pong,   // nothing to do
        Close,  // the peer's close frame; code: its code (1000 when it gave none)
        Fault,  // the peer broke the protocol; code and reason: the close frame to answer with
    };
    struct Frame {
        Kind kind = Kind::Text;
        std::string payload;
        std::uint16_t code = 0;
        std::string refusal;  // Fault: what is counted, e.g. "ws_protocol_error"
        std::string reason;   // Fault: the reason sent in the close frame
    };

    static constexpr std::uint16_t kNormal = 1000;
    static constexpr std::uint16_t kProtocolError = 1002;
    static constexpr std::uint16_t kUnsupportedData = 1003;
    static constexpr std::uint16_t kInvalidPayload = 1007;
    static constexpr std::uint16_t kTooBig = 1009;

    // maxMessageBytes bounds one message, whether announced in one frame or summed over its
    // fragments: no more than that plus one frame header is ever buffered.
    explicit WsFrameParser(std::size_t maxMessageBytes);

    // Appends received bytes; ignored once stopped().
    void feed(std::string_view bytes);
    // The next complete frame, or nothing until more bytes arrive. After a Close or a Fault the
    // parser is stopped and returns nothing more.
    std::optional<Frame> next();
    bool stopped() const { return stopped_; }
    // Bytes held: the unparsed input and the message being reassembled. Zero when idle.
    std::size_t buffered() const { return input_.size() - consumed_ + message_.size(); }

    // A server frame (final, unmasked) with this opcode: 0x1 text, 0x8 close, 0xA pong.
    static std::string encode(unsigned opcode, std::string_view payload);
    // The header of a final text frame of `size` bytes into `out` (room for 10); returns its
    // length.
    static std::size_t writeTextHeader(unsigned char* out, std::size_t size);
    // The payload of a close frame: the code, then the reason cut to fit a control frame.
    static std::string closePayload(std::uint16_t code, std::string_view reason);
    // Codes a peer may send in a close frame.
    static bool isSendableCloseCode(std::uint16_t code);

private:
    std::optional<Frame> onFrame(bool fin, unsigned opcode, std::string payload);
    std::optional<Frame> onClose(const std::string& payload);
    Frame fault(std::uint16_t code, const char* refusal, const char* reason);
    void compact();

    std::size_t maxMessage_;
    std::string input_;
    std::size_t consumed_ = 0;  // bytes at the front of input_ already parsed
    std::string message_;       // fragments of the message being reassembled
    bool inMessage_ = false;
    bool binary_ = false;
    bool stopped_ = false;
};

}  // namespace ludo::server
