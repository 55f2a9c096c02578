#include "SocialSandbox.h"

#include <algorithm>
#include <charconv>

#include "server/core/JsonText.h"
#include "server/core/Png.h"

namespace ludo::server {

using nlohmann::json;

namespace {

// signIn grants the requested permissions found here and reports the others as declined.
const std::vector<std::string> kKnownPermissions{"public_profile", "email", "user_friends",
                                                 "publish_actions"};

HttpResponse jsonResponse(int status, const json& body) {
    HttpResponse response;
    response.status = status;
    // Paths and query values are echoed in errors as they came, so invalid UTF-8 is replaced
    // instead of failing the answer.
    response.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
    return response;
}

// Errors in the network's own shape: {"error": {"message", "type", "code"}}.
HttpResponse graphError(int status, int code, const std::string& type, const std::string& message) {
    return jsonResponse(status,
                        json{{"error", {{"message", message}, {"type", type}, {"code", code}}}});
}

// Reports a single problem, the first in the map's key order: if both secret and userId are wrong,
// the message names secret. Callers check that problems is not empty, otherwise the message would
// name no field.
HttpResponse badParams(const std::map<std::string, std::string>& problems) {
    std::string message = "(#100) Invalid parameter";
    for (const auto& [field, reason] : problems) {
        message += ": " + field + " " + reason;
        break;
    }
    return graphError(400, 100, "GraphMethodException", message);
}

std::optional<json> parseBody(const HttpRequest& request) {
    json body = parseClientJson(request.body);
    if (body.is_discarded()) {
        return std::nullopt;
    }
    return body;
}

bool hasPermission(const SocialIdentity& identity, std::string_view permission) {
    return std::find(identity.permissions.begin(), identity.permissions.end(), permission) !=
           identity.permissions.end();
}

std::string newUserId() {
    // 15 decimal digits, never starting with 0.
    std::string hex = randomHex(8);
    // The modulo and the offset keep the result between 100000000000000 and 999999999999999: a
    // value of 900000000000005 wraps to 5 and gives 100000000000005. Nothing here checks that the
    // id is free; createAccount retries when the store refuses one. Game requests and posts draw
    // their ids from here too.
    std::uint64_t value = 0;
    std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    return std::to_string(100000000000000ULL + value % 900000000000000ULL);
}

struct GraphField {
    std::string name;
    int width = 0;
    int height = 0;
};

// Accepts at most four characters and requires all of them to be used, so "100" passes while
// "100px" and "" fail. A minus sign is accepted, and clampSize later turns the negative number
// into its default.
bool parseNumber(std::string_view text, int& value) {
    if (text.empty() || text.size() > 4) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// "picture.width(100).height(100)" -> {picture, 100, 100}; nullopt when malformed.
std::optional<GraphField> parseField(std::string_view item) {
    // Without a dot, find gives npos, substr takes the whole item as the name and the modifier
    // loop below is skipped.
    auto dot = item.find('.');
    GraphField field{std::string(item.substr(0, dot))};
    if (field.name.empty() || !std::all_of(field.name.begin(), field.name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || c == '_';
        })) {
        return std::nullopt;
    }
    // Each pass reads one ".name(number)" modifier. In "picture.width(100).height(80)" dot starts
    // at 7; after the first pass rest is ".height(80)" and dot becomes 18. A repeated modifier
    // overwrites the earlier value.
    while (dot != std::string_view::npos) {
        std::string_view rest = item.substr(dot + 1);
        auto open = rest.find('(');
        auto close = rest.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
            return std::nullopt;
        }
        std::string_view name = rest.substr(0, open);
        int value = 0;
        if (!parseNumber(rest.substr(open + 1, close - open - 1), value)) {
            return std::nullopt;
        }
        if (name == "width") {
            field.width = value;
        } else if (name == "height") {
            field.height = value;
        } else {
            return std::nullopt;
        }
        rest = rest.substr(close + 1);
        if (rest.empty()) {
            break;
        }
        if (rest.front() != '.') {
            return std::nullopt;
        }
        // rest is a view into the same characters as item, so the pointer difference is the index
        // of the next dot within item.
        dot = static_cast<std::size_t>(rest.data() - item.data());
    }
    return field;
}

// "id,name,picture.width(100).height(100)" -> fields; nullopt when malformed.
std::optional<std::vector<GraphField>> parseFields(std::string_view text) {
    // One bad item rejects the whole list. An empty item has an empty name, so "id,,name", a
    // trailing comma and an empty text are all malformed. Unknown names pass here and are refused
    // later by graph.
    std::vector<GraphField> fields;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(',', start);
        auto field = parseField(text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!field) {
            return std::nullopt;
        }
        fields.push_back(*field);
        if (end == std::string_view::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// host, host:port or [v6]:port, so a Host header cannot inject into the addresses we build.
bool isSafeHost(std::string_view host) {
    if (host.empty() || host.size() > 255) {
        return false;
    }
    return std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
               c == '[' || c == ']';
    });
}

// Zero or less means no size was asked for and gives 50. Other values are held between 16 and 512,
// so 5 becomes 16 and 2000 becomes 512, which bounds the work of drawing a picture.
int clampSize(int requested) {
    return std::clamp(requested <= 0 ? 50 : requested, 16, 512);
}

}  // namespace

// The limiters read config_, not the parameter, which has been moved from by then. This relies on
// config_ being declared before them in the class, since members are initialised in declaration
// order. store is kept by reference and must outlive this object.
SocialSandbox::SocialSandbox(SocialSandboxConfig config, SocialStore& store, LogSink log,
                             UnixClock clock)
    : config_(std::move(config)),
      store_(store),
      log_(std::move(log)),
      clock_(std::move(clock)),
      accountLimiter_(config_.accountsPerSecondPerAddress, config_.accountsBurstPerAddress),
      callLimiter_(config_.callsPerSecondPerUser, config_.callsBurstPerUser) {}

// Serves both handle and the backend. The token is hashed first because signIn stores just the
// hash. The name comes from the user record at each call, while the permissions are those fixed at
// sign-in, so a new set of permissions needs a new token. A token whose user no longer exists is
// refused.
std::optional<SocialIdentity> SocialSandbox::verifyAccessToken(std::string_view accessToken) {
    if (accessToken.empty() || accessToken.size() > 256) {
        return std::nullopt;
    }
    auto info = store_.findSocialToken(sha256Hex(accessToken), clock_());
    if (!info) {
        return std::nullopt;
    }
    auto user = store_.socialUser(info->userId);
    if (!user) {
        return std::nullopt;
    }
    return SocialIdentity{user->userId, user->name, info->permissions};
}

// Lists at most maxListedFriends ids. It takes a user id, not a token, so the holder must already
// have been resolved.
std::vector<std::string> SocialSandbox::friendIds(std::string_view userId) {
    std::vector<std::string> ids;
    for (const auto& user : store_.socialFriends(userId, config_.maxListedFriends)) {
        ids.push_back(user.userId);
    }
    return ids;
}

// The body size is checked before any routing, so the limit holds for every route. An exception
// from a handler is caught here: its text goes to the log, and the client gets a general 500
// answer.
HttpResponse SocialSandbox::handle(const HttpRequest& request) {
    try {
        if (request.body.size() > config_.maxBodyBytes) {
            return graphError(413, 100, "GraphMethodException", "(#100) Body too large");
        }
        const std::string& path = request.path;
        if (path == "/social/v1/accounts" && request.method == "POST") {
            return createAccount(request);
        }
        if (path == "/social/v1/oauth/token" && request.method == "POST") {
            return signIn(request);
        }
        // rfind with position 0 is a starts-with test. Pictures need no token because the
        // addresses that pictureUrl builds carry none.
        if (path.rfind("/social/v1/picture/", 0) == 0 && request.method == "GET") {
            return picture(request);
        }
        // Everything else acts for the holder of an access token.
        std::string token;
        std::string authorization = request.header("authorization");
        // A Bearer header wins over the access_token parameter, even when nothing follows "Bearer
        // ". With neither present the token stays empty, which verifyAccessToken refuses.
        if (authorization.rfind("Bearer ", 0) == 0) {
            token = authorization.substr(7);
        } else if (auto it = request.query.find("access_token"); it != request.query.end()) {
            token = it->second;
        }
        auto caller = verifyAccessToken(token);
        if (!caller) {
            log_(EventLevel::Info, "social",
                 "refused a call without a valid access token from " + request.remoteAddress);
            return graphError(401, 190, "OAuthException",
                              "Invalid OAuth access token: the session is unknown or has expired");
        }
        // The limit is keyed by user id, so it can only be applied once the token is resolved. All
        // tokens of one user share it, and calls to unknown paths count as well.
        if (!callLimiter_.allow(caller->userId)) {
            return graphError(429, 4, "OAuthException", "(#4) Application request limit reached");
        }
        if (path.rfind("/social/v1/graph/", 0) == 0 && request.method == "GET") {
            return graph(request, *caller);
        }
        if (path == "/social/v1/friends" && request.method == "POST") {
            return addFriend(request, *caller);
        }
        if (path == "/social/v1/apprequests" && request.method == "POST") {
            return gameRequest(request, *caller);
        }
        if (path == "/social/v1/share" && request.method == "POST") {
            return shareLink(request, *caller);
        }
        return graphError(404, 803, "OAuthException", "Unknown path components: " + path);
    } catch (const std::exception& error) {
        log_(EventLevel::Error, "social", std::string("internal error: ") + error.what());
        return graphError(500, 2, "OAuthException", "An unexpected error has occurred");
    }
}

// The limiter runs before the body is parsed, so malformed requests from an address use up its
// allowance too.
HttpResponse SocialSandbox::createAccount(const HttpRequest& request) {
    if (!accountLimiter_.allow(request.remoteAddress)) {
        return graphError(429, 4, "OAuthException", "(#4) Too many sandbox accounts created");
    }
    auto body = parseBody(request);
    if (!body) {
        return graphError(400, 100, "GraphMethodException", "(#100) Body is not JSON");
    }
    auto problems = checkFields(*body, {{"name", JsonKind::String, true, 64, 1}});
    if (!problems.empty()) {
        return badParams(problems);
    }
    // The answer below is the one place the plain secret is given out; the store receives its
    // hash, so a lost secret cannot be read back.
    std::string secret = randomHex(24);
    std::string name = (*body)["name"].get<std::string>();
    // A false result from the store is taken to mean that the id is in use, and another is drawn,
    // up to eight times. The name and the secret stay the same across attempts.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string id = newUserId();
        if (store_.createSocialUser(id, name, sha256Hex(secret), clock_())) {
            log_(EventLevel::Info, "social", "sandbox account " + id + " created");
            return jsonResponse(200, json{{"id", id}, {"name", name}, {"secret", secret}});
        }
    }
    return graphError(500, 2, "OAuthException", "Could not allocate an account id");
}

// Exchanges a user id and secret for a new access token. Each successful call stores another token
// and revokes none here.
HttpResponse SocialSandbox::signIn(const HttpRequest& request) {
    auto body = parseBody(request);
    if (!body) {
        return graphError(400, 100, "GraphMethodException", "(#100) Body is not JSON");
    }
    auto problems = checkFields(*body, {{"userId", JsonKind::String, true, 32, 1},
                                        {"secret", JsonKind::String, true, 128, 1},
                                        {"permissions", JsonKind::StringArray, false, 16}});
    if (!problems.empty()) {
        return badParams(problems);
    }
    std::string userId = (*body)["userId"].get<std::string>();
    // Shares the limiter and its rates with account creation; the prefix keeps these keys apart
    // from the remote addresses used there. Counting is per account, before the secret is checked,
    // so successful sign-ins count as well.
    if (!accountLimiter_.allow("signin:" + userId)) {
        return graphError(429, 4, "OAuthException", "(#4) Too many sign-in attempts");
    }
    auto secretHash = store_.socialUserSecret(userId);
    // An unknown user and a wrong secret get the same answer, so the reply does not tell which
    // accounts exist. The comparison is between hashes, as the plain secret is not stored.
    if (!secretHash ||
        !constantTimeEquals(*secretHash, sha256Hex((*body)["secret"].get<std::string>()))) {
        log_(EventLevel::Info, "social", "refused sandbox sign-in for " + userId);
        return graphError(401, 190, "OAuthException", "Invalid sandbox credentials");
    }
    // public_profile is granted without being asked for. The search below drops repeats: a request
    // for email, email and foo ends with public_profile and email granted and foo declined.
    std::vector<std::string> granted{"public_profile"};
    std::vector<std::string> declined;
    if (body->contains("permissions")) {
        for (const auto& item : (*body)["permissions"]) {
            auto permission = item.get<std::string>();
            bool known = std::find(kKnownPermissions.begin(), kKnownPermissions.end(),
                                   permission) != kKnownPermissions.end();
            auto& target = known ? granted : declined;
            if (std::find(target.begin(), target.end(), permission) == target.end()) {
                target.push_back(permission);
            }
        }
    }
    // The plain token leaves in this answer only. The store gets sha256Hex of the full text
    // including the "SBX" prefix, so verifyAccessToken must hash the same full text to find it.
    std::string token = "SBX" + randomHex(32);
    std::int64_t expiresAt = clock_() + config_.tokenTtlSeconds;
    store_.putSocialToken(sha256Hex(token), SocialTokenInfo{userId, granted, expiresAt});
    log_(EventLevel::Info, "social", "sandbox sign-in for " + userId);
    return jsonResponse(200, json{{"accessToken", token},
                                  {"userId", userId},
                                  {"permissions", granted},
                                  {"declinedPermissions", declined},
                                  {"expiresAt", expiresAt}});
}

// The caller's side of the friendship comes from the token and never from the body, so a client
// can add friends only to its own account.
HttpResponse SocialSandbox::addFriend(const HttpRequest& request, const SocialIdentity& caller) {
    auto body = parseBody(request);
    if (!body) {
        return graphError(400, 100, "GraphMethodException", "(#100) Body is not JSON");
    }
    auto problems = checkFields(*body, {{"friendId", JsonKind::String, true, 32, 1}});
    if (!problems.empty()) {
        return badParams(problems);
    }
    std::string friendId = (*body)["friendId"].get<std::string>();
    if (friendId == caller.userId) {
        return graphError(400, 100, "GraphMethodException", "(#100) Cannot befriend oneself");
    }
    // A false result from the store is reported as an unknown friend id.
    if (!store_.addSocialFriendship(caller.userId, friendId)) {
        return graphError(404, 803, "OAuthException", "(#803) Unknown user " + friendId);
    }
    return jsonResponse(200, json{{"userId", caller.userId}, {"friendId", friendId}});
}

// A configured base address wins; otherwise the request's Host is used if isSafeHost accepts it,
// and loopback if not. The base must not end in a slash, as the path appended to it begins with
// one. userId goes in unescaped, which works because createAccount hands out ids made of digits.
std::string SocialSandbox::pictureUrl(const HttpRequest& request, const std::string& userId,
                                      int size) const {
    std::string base = config_.publicBaseUrl;
    if (base.empty()) {
        std::string host = request.header("host");
        base = isSafeHost(host) ? "http://" + host : "http://127.0.0.1";
    }
    return base + "/social/v1/picture/" + userId + "?width=" + std::to_string(size) +
           "&height=" + std::to_string(size);
}

HttpResponse SocialSandbox::graph(const HttpRequest& request, const SocialIdentity& caller) {
    // The prefix is cut without its last slash, so the node keeps a leading one:
    // "/social/v1/graph/me" becomes "/me".
    std::string node = request.path.substr(std::string("/social/v1/graph").size());
    std::string fieldsText = "id,name";
    if (auto it = request.query.find("fields"); it != request.query.end()) {
        fieldsText = it->second;
    }
    auto fields = parseFields(fieldsText);
    if (!fields) {
        return graphError(400, 100, "GraphMethodException", "(#100) Malformed fields parameter");
    }
    // Writes the requested fields of one user into out. The return value is the error: nullopt
    // means success, and a response means an unknown field was met, in which case out may be half
    // filled and callers drop it.
    auto describe = [&](const SocialUser& user, json& out) -> std::optional<HttpResponse> {
        for (const auto& field : *fields) {
            if (field.name == "id") {
                out["id"] = user.userId;
            } else if (field.name == "name") {
                out["name"] = user.name;
            } else if (field.name == "email") {
                if (!hasPermission(caller, "email")) {
                    continue;  // the network leaves out what the token may not see
                }
                // The address is made up from the id under .invalid, a reserved top-level domain
                // that never resolves, so mail cannot reach a real person.
                out["email"] = user.userId + "@sandbox.social.invalid";
            } else if (field.name == "picture") {
                // A missing side is taken from the other, and the larger one wins because pictures
                // are square: width(100) alone gives 100, width(100).height(200) gives 200, and no
                // size at all gives 50.
                int width = clampSize(field.width ? field.width : field.height);
                int height = clampSize(field.height ? field.height : field.width);
                int size = std::max(width, height);
                out["picture"] = {{"data",
                                   {{"height", size},
                                    {"is_silhouette", false},
                                    {"url", pictureUrl(request, user.userId, size)},
                                    {"width", size}}}};
            } else {
                return graphError(400, 100, "GraphMethodException",
                                  "(#100) Tried accessing nonexisting field (" + field.name + ")");
            }
        }
        return std::nullopt;
    };

    if (node == "/me") {
        json answer = json::object();
        if (auto error = describe(SocialUser{caller.userId, caller.name}, answer)) {
            return *error;
        }
        // The id is part of this answer even when the fields parameter leaves it out; friend
        // entries below hold just the requested fields.
        answer["id"] = caller.userId;
        return jsonResponse(200, answer);
    }
    if (node == "/me/invitable_friends" || node == "/me/friends") {
        if (!hasPermission(caller, "user_friends")) {
            return graphError(403, 200, "OAuthException",
                              "(#200) Requires user_friends permission");
        }
        // The limit defaults to 25. The whole parameter must be a positive number, so "0", "10x"
        // and an empty value are refused, while one that is too large is lowered to
        // maxListedFriends instead of failing.
        std::size_t limit = 25;
        if (auto it = request.query.find("limit"); it != request.query.end()) {
            std::size_t parsed = 0;
            auto [end, ec] =
                std::from_chars(it->second.data(), it->second.data() + it->second.size(), parsed);
            if (ec != std::errc{} || end != it->second.data() + it->second.size() || parsed == 0) {
                return graphError(400, 100, "GraphMethodException", "(#100) Invalid limit");
            }
            limit = parsed;
        }
        limit = std::min(limit, config_.maxListedFriends);
        json data = json::array();
        for (const auto& user : store_.socialFriends(caller.userId, limit)) {
            json entry = json::object();
            if (auto error = describe(user, entry)) {
                return *error;
            }
            data.push_back(entry);
        }
        json answer{{"data", data}, {"paging", {{"cursors", {{"before", ""}, {"after", ""}}}}}};
        if (node == "/me/friends") {
            answer["summary"] = {{"total_count", data.size()}};
        }
        return jsonResponse(200, answer);
    }
    return graphError(400, 2500, "OAuthException", "Unknown path components: " + node);
}

// Once the fields are valid, a cancelled request and an unknown recipient both answer 200, so a
// client has to read cancelled and error to learn the outcome. Cancelling still requires a valid
// message and to list, because checkFields runs first.
HttpResponse SocialSandbox::gameRequest(const HttpRequest& request, const SocialIdentity& caller) {
    auto body = parseBody(request);
    if (!body) {
        return graphError(400, 100, "GraphMethodException", "(#100) Body is not JSON");
    }
    auto problems = checkFields(*body, {{"message", JsonKind::String, true, 1000, 1},
                                        {"to", JsonKind::StringArray, true, 50, 1},
                                        {"title", JsonKind::String, false, 200},
                                        {"data", JsonKind::String, false, 1000},
                                        {"cancel", JsonKind::Boolean, false}});
    if (!problems.empty()) {
        return badParams(problems);
    }
    // The outcomes below fill in this one object, so a client finds the same four keys whichever
    // happened.
    json result{{"cancelled", false}, {"error", ""}, {"request", ""}, {"to", json::array()}};
    if (body->value("cancel", false)) {
        result["cancelled"] = true;
        return jsonResponse(200, result);
    }
    std::vector<std::string> recipients;
    // Every recipient is looked up before anything is recorded: with one unknown id among three,
    // the request is refused as a whole and the store is untouched. Order and repeated ids are
    // kept as sent.
    for (const auto& item : (*body)["to"]) {
        auto id = item.get<std::string>();
        if (!store_.socialUser(id)) {
            result["error"] = "Unknown recipient " + id;
            return jsonResponse(200, result);
        }
        recipients.push_back(id);
    }
    // The id is drawn from the same 15-digit generator as user ids, so its form alone does not
    // tell the two apart.
    std::string requestId = newUserId();
    store_.recordGameRequest(requestId, caller.userId, recipients,
                             (*body)["message"].get<std::string>(), clock_());
    log_(EventLevel::Info, "social", "game request " + requestId + " from " + caller.userId);
    result["request"] = requestId;
    result["to"] = recipients;
    return jsonResponse(200, result);
}

// Works like gameRequest: invalid fields are a 400, whereas a cancelled share or an unsuitable
// link is a 200 with the outcome in the body.
HttpResponse SocialSandbox::shareLink(const HttpRequest& request, const SocialIdentity& caller) {
    auto body = parseBody(request);
    if (!body) {
        return graphError(400, 100, "GraphMethodException", "(#100) Body is not JSON");
    }
    auto problems = checkFields(*body, {{"link", JsonKind::String, true, 2048, 1},
                                        {"title", JsonKind::String, false, 500},
                                        {"description", JsonKind::String, false, 2000},
                                        {"picture", JsonKind::String, false, 2048},
                                        {"cancel", JsonKind::Boolean, false}});
    if (!problems.empty()) {
        return badParams(problems);
    }
    json result{{"cancelled", false}, {"error", ""}, {"postId", ""}};
    if (body->value("cancel", false)) {
        result["cancelled"] = true;
        return jsonResponse(200, result);
    }
    std::string link = (*body)["link"].get<std::string>();
    if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0) {
        result["error"] = "The link must be an http or https address";
        return jsonResponse(200, result);
    }
    // The id joins the author and a fresh number, as in 100000000000005_100000000000009. The post
    // is recorded whether or not the caller may publish; the permission decides only if the id is
    // returned.
    std::string postId = caller.userId + "_" + newUserId();
    store_.recordPost(postId, caller.userId, link, body->value("title", ""),
                      body->value("description", ""), clock_());
    log_(EventLevel::Info, "social", "link shared by " + caller.userId);
    // Like the real network, the post id is reported only to apps allowed to publish.
    if (hasPermission(caller, "publish_actions")) {
        result["postId"] = postId;
    }
    return jsonResponse(200, result);
}

HttpResponse SocialSandbox::picture(const HttpRequest& request) {
    std::string userId = request.path.substr(std::string("/social/v1/picture/").size());
    // The cap of 32 characters matches the one signIn puts on userId and spares the store a lookup
    // of overlong paths.
    if (userId.size() > 32 || !store_.socialUser(userId)) {
        return graphError(404, 803, "OAuthException", "(#803) Unknown user");
    }
    // More lenient than parseNumber: a missing, non-numeric or overflowing value reads as 0, and
    // "100px" reads as 100, because from_chars stops at the first non-digit and the rest is
    // ignored.
    auto readSize = [&](const char* name) {
        auto it = request.query.find(name);
        int value = 0;
        if (it != request.query.end()) {
            std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
        }
        return value;
    };
    // Uses the larger side, as graph does, so an address from pictureUrl yields the size it
    // announced. With neither side given the picture is 50 pixels wide.
    int size = clampSize(std::max(readSize("width"), readSize("height")));
    HttpResponse response;
    response.contentType = "image/png";
    response.body = encodePng(makeProfilePicture(userId, size));
    // The drawing depends only on the user id and the size, both part of the address, so a copy
    // cached for a day does not go stale.
    response.headers.emplace_back("Cache-Control", "public, max-age=86400");
    return response;
}

// The lambda holds a shared_ptr copy, so the sandbox lives at least as long as a registered
// handler. Both methods share one handler, since handle does the finer routing by path and method
// itself.
void registerSocialSandbox(ServiceRegistry& registry, std::shared_ptr<SocialSandbox> sandbox) {
    auto handler = [sandbox](const HttpRequest& request) { return sandbox->handle(request); };
    registry.addBlockingHttpRoute("GET", "/social/", handler);
    registry.addBlockingHttpRoute("POST", "/social/", handler);
}

}  // namespace ludo::server
