// A room's properties as a joining phone reads them. Each line is one property, "key=value";
// a value starting with "#" is a 32-bit integer (the rest in decimal), any other a text. The
// readers must refuse what is no participant index or fee, and the bot schedule must leave the
// phone with a schedule it can play or none at all.

#include <algorithm>
#include <memory>

#include "FuzzSupport.h"
#include "online/BotMoves.h"
#include "online/RoomProperties.h"
#include "platform/App.h"
#include "platform/headless/HeadlessEngine.h"
#include "state/DecimalText.h"
#include "state/GameManager.h"

namespace {

using ludo::fuzz::require;

ludo::platform::Properties propertiesOf(std::string_view input) {
    ludo::platform::Properties properties;
    for (std::string_view line : ludo::fuzz::linesOf(input)) {
        const auto eq = line.find('=');
        const std::string key(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
        if (!value.empty() && value.front() == '#') {
            properties[key] = ludo::parseInt32(value.substr(1)).value_or(0);
        } else {
            properties[key] = std::string(value);
        }
    }
    return properties;
}

ludo::platform::App& phone() {
    static auto app = [] {
        auto a = std::make_unique<ludo::platform::App>(
            std::make_unique<ludo::platform::HeadlessEngine>(), ludo::platform::Services{});
        // One app serves every input: a log kept in memory would grow with each refusal.
        a->log().setCapture(false);
        return a;
    }();
    return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ludo;
    const platform::Properties properties = propertiesOf(fuzz::textOf(data, size));
    platform::Log log;
    for (int participants = 1; participants <= 4; ++participants) {
        const std::int32_t first = firstPlayerOf(properties, participants, &log);
        require(first >= 0 && first < participants, "the first player is a participant");
    }
    if (auto fee = privateRoomFeeOf(properties, &log)) {
        require(*fee >= 0, "a private room's fee is not negative");
    }
    for (const auto& [key, value] : properties) {
        require(propertyText(properties, key).has_value(), "a present property reads as text");
        propertyInt(properties, key);
    }
    platform::App& app = phone();
    app.run([&] {
        auto schedule = propertyText(properties, RoomPropertyKeys::BotMoves);
        if (!schedule) {
            return;
        }
        GameManager& gm = GameManager::Instance();
        gm.botDiceValues = {7};
        const bool taken = extractBotMoves(*schedule);
        require(taken == !gm.botDiceValues.empty(), "a refused schedule leaves no dice");
        require(std::all_of(gm.botDiceValues.begin(), gm.botDiceValues.end(),
                            [](int v) { return v >= 1 && v <= 6; }),
                "the bot dice are 1 to 6");
    });
    return 0;
}
