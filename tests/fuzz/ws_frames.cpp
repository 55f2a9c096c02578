// The server's WebSocket framing as a client's bytes reach it: whatever arrives, in whatever
// chunks, the parser never buffers more than one message and one frame header, hands out only
// whole valid-UTF-8 text messages within the limit, and stops for good after a close or a fault.

#include "FuzzSupport.h"
#include "server/core/Utf8.h"
#include "server/core/WsFrameParser.h"

namespace {

constexpr std::size_t kMaxMessage = 16 * 1024;
constexpr std::size_t kLargestHeader = 14;  // 2 + 8 length bytes + 4 mask bytes

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ludo::fuzz::require;
    using ludo::server::WsFrameParser;
    const std::string_view input = ludo::fuzz::textOf(data, size);
    // The first byte picks the chunk length, so one input covers every way a read may split.
    const std::size_t chunk = input.empty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 64;
    WsFrameParser parser(kMaxMessage);
    bool ended = false;
    for (std::size_t at = input.empty() ? 0 : 1; at < input.size(); at += chunk) {
        parser.feed(input.substr(at, chunk));
        while (auto frame = parser.next()) {
            require(!ended, "nothing comes after a close or a fault");
            switch (frame->kind) {
                case WsFrameParser::Kind::Text:
                    require(frame->payload.size() <= kMaxMessage, "a message keeps to the limit");
                    require(ludo::server::isValidUtf8(frame->payload), "text is valid UTF-8");
                    break;
                case WsFrameParser::Kind::Ping:
                case WsFrameParser::Kind::Pong:
                    require(frame->payload.size() <= 125, "control payloads keep to 125 bytes");
                    break;
                case WsFrameParser::Kind::Close:
                    ended = true;
                    break;
                case WsFrameParser::Kind::Fault:
                    require(frame->code >= 1000 && !frame->refusal.empty(),
                            "a fault names its close code and what is counted");
                    ended = true;
                    break;
            }
        }
        require(ended == parser.stopped(), "stopped exactly after a close or a fault");
        require(parser.buffered() <= kMaxMessage + kLargestHeader + chunk + 125,
                "no more than a message and a frame are held");
    }
    return 0;
}
