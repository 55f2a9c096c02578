#pragma once
// Records one refereed match in memory as it is played and hands the whole record to the match
// log when it ends: one write per match, none on the room's thread.

#include <map>
#include <memory>
#include <string>

#include "realtime/MatchObserver.h"
#include "referee/Referee.h"

namespace ludo::realtime {

class MatchRecorder final : public MatchObserver {
public:
    // `accounts`: the account id of each human seat's id. `now`: the match's start.
    MatchRecorder(std::shared_ptr<MatchLogSink> sink, const std::string& room,
                  const nlohmann::json& props, const referee::MatchSetup& setup,
                  const std::map<std::string, std::string>& accounts, double now);

    void accepted(int seat, int code, const nlohmann::json& content, double now) override;
    void left(int seat, double now) override;
    void ended(const MatchEnd& end, double now) override;

    const std::string& matchId() const { return match_.matchId; }

private:
    std::int64_t sinceStart(double now) const;

    std::shared_ptr<MatchLogSink> sink_;
    server::MatchRecord match_;
    double startedAt_ = 0;
    int socialEvents_ = 0;
    bool ended_ = false;
};

}  // namespace ludo::realtime
