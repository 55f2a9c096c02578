#pragma once
// What the backend asks the social network: who holds an access token, and whose friend
// that person is. The backend never takes a social user id from a client.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::server {

struct SocialIdentity {
    std::string userId;
    std::string name;
    std::vector<std::string> permissions;
};

class SocialDirectory {
public:
    virtual ~SocialDirectory() = default;
    virtual std::optional<SocialIdentity> verifyAccessToken(std::string_view accessToken) = 0;
    virtual std::vector<std::string> friendIds(std::string_view userId) = 0;
};

}  // namespace ludo::server
