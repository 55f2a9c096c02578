// The socket-free WebSocket frame parser: the same frames however the bytes are split, nothing
// held while idle, claimed lengths that cannot be trusted.

#include <gtest/gtest.h>

#include "RawSocket.h"
#include "core/WsFrameParser.h"

namespace ludo::server {
namespace {

using test::clientFrame;
using Kind = WsFrameParser::Kind;

// Runs bytes through a WsFrameParser by hand: feed takes whatever has arrived, next is called
// until it has nothing more to give, and the frames that came out are compared. Between calls the
// parser carries both the unread bytes and the fragments of a message still open, so the tests
// also look at buffered() and stopped(). A fault is delivered as a last frame with a close code,
// after which the parser takes nothing more. The last test turns to the sending side and its
// length encodings.
std::vector<WsFrameParser::Frame> drain(WsFrameParser& parser) {
    std::vector<WsFrameParser::Frame> frames;
    while (auto frame = parser.next()) {
        frames.push_back(std::move(*frame));
    }
    return frames;
}

// The limit of 100000 leaves room for the largest payload used here, 70000 bytes. The last piece
// may be shorter than step, since substr stops at the end of the string. Draining after each piece
// means a frame has to come out as soon as its bytes allow.
std::vector<WsFrameParser::Frame> parseInSteps(const std::string& bytes, std::size_t step) {
    WsFrameParser parser(100000);
    std::vector<WsFrameParser::Frame> frames;
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        parser.feed(std::string_view(bytes).substr(at, step));
        for (auto& frame : drain(parser)) {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

TEST(WsFrameParser, TheSameFramesComeOutHoweverTheBytesAreSplit) {
    const std::string medium(300, 'm');   // a 16-bit length
    const std::string large(70000, 'L');  // a 64-bit length
    // Eight frames go in and six come out: the text in three fragments is joined into one, and the
    // ping sent between them overtakes it. The close payload is written as two literals because a
    // hex escape swallows every hex digit after it, and the b of "bye" is one.
    const std::string stream = clientFrame(0x1, "{\"a\":", false) + clientFrame(0x9, "hi") +
                               clientFrame(0x0, "1", false) + clientFrame(0x0, "}") +
                               clientFrame(0x1, medium) + clientFrame(0xA, "") +
                               clientFrame(0x1, large) +
                               clientFrame(0x8,
                                           "\x03\xE8"
                                           "bye");
    // One feed for everything, then one byte at a time, which cuts every header at each possible
    // place; 7 and 4096 cut at shifting places.
    for (const std::size_t step :
         {stream.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(step);
        const auto frames = parseInSteps(stream, step);
        ASSERT_EQ(frames.size(), 6u);
        EXPECT_EQ(frames[0].kind, Kind::Ping);  // control frames may come between fragments
        EXPECT_EQ(frames[0].payload, "hi");
        EXPECT_EQ(frames[1].kind, Kind::Text);
        EXPECT_EQ(frames[1].payload, "{\"a\":1}");
        EXPECT_EQ(frames[2].payload, medium);
        EXPECT_EQ(frames[3].kind, Kind::Pong);
        EXPECT_EQ(frames[4].payload, large);
        EXPECT_EQ(frames[5].kind, Kind::Close);
        // The first two payload bytes, 0x03 0xE8, read high byte first: 3 * 256 + 232 = 1000.
        EXPECT_EQ(frames[5].code, 1000);
    }
}

TEST(WsFrameParser, HoldsNothingWhenIdleAndOnlyTheUnfinishedFrameMeanwhile) {
    WsFrameParser parser(1000);
    const std::string frame = clientFrame(0x1, "hello");
    // Three bytes cannot hold a frame with a five-byte payload, so all three must still be
    // waiting.
    parser.feed(std::string_view(frame).substr(0, 3));
    EXPECT_FALSE(parser.next());
    EXPECT_EQ(parser.buffered(), 3u);
    parser.feed(std::string_view(frame).substr(3));
    auto text = parser.next();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->payload, "hello");
    EXPECT_FALSE(parser.next());
    EXPECT_EQ(parser.buffered(), 0u);
    EXPECT_FALSE(parser.stopped());
}

TEST(WsFrameParser, ClaimedLengthsAreCheckedBeforeAnythingIsBuffered) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uint16_t code;
        const char* refusal;
    };
    // In the first two cases the claimed length is 2^64 - 10 or 2^64 - 100. Added to the 10 or 100
    // bytes already held it wraps to 0, which would pass a plain check of the sum against 1000. In
    // the fragment case 600 + 401 = 1001 is one too many. In the last, 0xC3 opens a two-byte
    // character and 0x28 cannot continue one.
    const std::vector<Case> cases = {
        {"continuation wrapping a 10-byte start",
         clientFrame(0x1, std::string(10, 'a'), false) + clientFrame(0x0, "b", true, 0 - 10ull),
         1002, "ws_protocol_error"},
        {"continuation wrapping a 100-byte start",
         clientFrame(0x1, std::string(100, 'a'), false) + clientFrame(0x0, "b", true, 0 - 100ull),
         1002, "ws_protocol_error"},
        {"a legal 64-bit length over the limit", clientFrame(0x1, "x", true, 1ull << 40), 1009,
         "frame_too_large"},
        {"fragments one byte over the limit",
         clientFrame(0x1, std::string(600, 'a'), false) + clientFrame(0x0, std::string(401, 'b')),
         1009, "frame_too_large"},
        {"binary message", clientFrame(0x2, "x"), 1003, "binary_frame"},
        {"text that is not UTF-8", clientFrame(0x1, "\xC3\x28"), 1007, "invalid_utf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WsFrameParser parser(1000);
        parser.feed(c.bytes);
        auto frames = drain(parser);
        // Just the fault comes out: the opening fragment in the cases that have one is never
        // delivered by itself.
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].kind, Kind::Fault);
        EXPECT_EQ(frames[0].code, c.code);
        EXPECT_EQ(frames[0].refusal, c.refusal);
        EXPECT_TRUE(parser.stopped());
        EXPECT_EQ(parser.buffered(), 0u);
        parser.feed(clientFrame(0x1, "later"));  // ignored once stopped
        EXPECT_FALSE(parser.next());
    }
    // Exactly at the limit, over two fragments, is fine.
    WsFrameParser parser(1000);
    parser.feed(clientFrame(0x1, std::string(600, 'a'), false) +
                clientFrame(0x0, std::string(400, 'b')));
    auto text = parser.next();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->payload.size(), 1000u);
}

TEST(WsFrameParser, ServerFramesCarryTheShortestLengthEncoding) {
    // Both sides of each change of form: 125 is the last length to fit the two-byte header, 126 to
    // 65535 take two more bytes, and 65536 is the first to need eight more.
    for (const std::size_t size : {0, 125, 126, 65535, 65536}) {
        SCOPED_TRACE(size);
        const std::string payload(size, 'p');
        const std::string frame = WsFrameParser::encode(0x1, payload);
        unsigned char header[10];
        const std::size_t headerSize = WsFrameParser::writeTextHeader(header, size);
        EXPECT_EQ(headerSize, size < 126 ? 2u : size <= 0xFFFF ? 4u : 10u);
        EXPECT_EQ(frame.size(), headerSize + size);
        // The two ways of making a header must agree byte for byte, here for opcode 0x1.
        EXPECT_EQ(frame.substr(0, headerSize),
                  std::string(reinterpret_cast<const char*>(header), headerSize));
        EXPECT_EQ(frame.substr(headerSize), payload);
    }
    // A control frame may carry at most 125 bytes, so the 200-byte reason has to be cut; 122 is
    // the two-byte code and 120 bytes of reason.
    EXPECT_EQ(WsFrameParser::closePayload(1008, std::string(200, 'r')).size(), 122u);
}

}  // namespace
}  // namespace ludo::server
