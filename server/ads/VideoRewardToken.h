#pragma once
// The receipt the ad sandbox gives for a watched video: which session, for which player, until
// when, signed with a key derived from the server's secret. Only the server can make one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ludo::server {

struct VideoRewardClaims {
    std::string sessionId;  // hex
    std::string playerId;
    std::int64_t expiresAt = 0;  // unix seconds
};

class VideoRewardSigner {
public:
    // The key never leaves this object.
    explicit VideoRewardSigner(std::string_view serverSecret);

    std::string sign(const VideoRewardClaims& claims) const;
    // The claims of an intact token; nullopt for a forged, altered or malformed one (expiry is
    // the caller's check).
    std::optional<VideoRewardClaims> verify(std::string_view token) const;

private:
    std::string mac(std::string_view payload) const;
    unsigned char key_[32];
};

}  // namespace ludo::server
