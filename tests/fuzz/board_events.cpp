// DiceRoll, PawnMove and PawnRemove texts as a phone reads them from another: whatever arrives,
// a parsed event written out again reads back as the same event.

#include "FuzzSupport.h"
#include "online/BoardEvents.h"

namespace {

template <typename Event, typename Parse, typename Encode>
void checkRoundTrip(std::string_view text, Parse parse, Encode encode) {
    const std::optional<Event> event = parse(text);
    if (event) {
        ludo::fuzz::require(parse(encode(*event)) == event, "an event reads back as itself");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ludo::online;
    const std::string_view text = ludo::fuzz::textOf(data, size);
    checkRoundTrip<DiceRollEvent>(text, parseDiceRoll, encodeDiceRoll);
    checkRoundTrip<PawnMoveEvent>(text, parsePawnMove, encodePawnMove);
    checkRoundTrip<PawnRemoveEvent>(text, parsePawnRemove, encodePawnRemove);
    return 0;
}
