#pragma once
// Error replies of the backend API: {"error": {"code", "name", "message", "details"}}.
// The numeric codes are part of the wire protocol (docs/protocol-backend.md).

#include <map>
#include <string>

namespace ludo::server {

enum class BackendError {
    InvalidRequest = 1000,  // body is not JSON / not an object
    InvalidParams = 1001,   // missing, unknown or mistyped fields; details name them
    BodyTooLarge = 1002,
    NotFound = 1003,  // no such request
    MethodNotAllowed = 1004,
    TitleMismatch = 1005,
    NotAuthenticated = 1010,  // no, unknown or expired session ticket
    AccountNotFound = 1011,
    InvalidEmailOrPassword = 1012,
    EmailAlreadyExists = 1013,
    InvalidEmailAddress = 1014,
    InvalidPassword = 1015,
    InvalidSocialToken = 1016,
    SocialNetworkUnavailable = 1017,
    LinkedToAnotherAccount = 1018,
    PlayerNotFound = 1020,
    Forbidden = 1021,  // acting on another player's record
    TooManyKeys = 1022,
    CannotFriendSelf = 1030,
    NotAFriend = 1031,
    TooManyFriends = 1032,
    UnknownAppId = 1040,
    InvalidRecoveryCode = 1041,
    InvalidReceipt = 1070,      // forged, malformed or from another store
    ReceiptAlreadyUsed = 1071,  // credited already, or redeemed by another player
    StoreUnavailable = 1072,    // this server hosts no store
    NotEnoughCoins = 1080,      // the balance does not cover the price or fee
    SpinNotReady = 1081,        // the free spin's interval has not passed
    RewardAlreadyClaimed = 1082,
    RewardNotEarned = 1083,  // the social network holds no such share, invitation or link
    RequestIdReused = 1084,  // a wallet request id used before for another operation
    RateLimited = 1050,
    MailFailed = 1060,
    StorageFull = 1098,
    Internal = 1099,
};

struct ApiError {
    int httpStatus;
    BackendError code;
    std::string message;
    std::map<std::string, std::string> details;
};

const char* errorName(BackendError code);

}  // namespace ludo::server
