/*
 * Converts tick counts to decimal text and back; a negative count can be written but is refused
 * when read.
 */
#include "state/TickCount.h"

#include "platform/App.h"
#include "state/DecimalText.h"

namespace ludo {

std::string ticksToText(std::int64_t ticks) {
    return formatInt(ticks);
}

std::optional<std::int64_t> ticksFromText(std::string_view text) {
    auto ticks = parseInt64(text);
    // "0" is accepted, "-1" is not.
    if (!ticks || *ticks < 0) {
        return std::nullopt;
    }
    return ticks;
}

std::string currentTicksText() {
    return ticksToText(platform::App::requireCurrent().engine().localTicks());
}

}  // namespace ludo
