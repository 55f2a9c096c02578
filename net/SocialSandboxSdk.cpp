/*
 * Plays the part of a social network's SDK against the sandbox's HTTP endpoints, and keeps the
 * sandbox accounts this device has used. Calls go out through request(), which hands answers back
 * over the delivery queue instead of running them in the transport's callback. A login takes its
 * account from the chooser, the account store or a newly created one, and each of these paths ends
 * in signIn, which sets token_. Graph reads, app requests, shares and friend requests then carry
 * that token, so they belong after a login.
 */
#include "SocialSandboxSdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace ludo::platform::net {

using nlohmann::json;

// Empty means success, and only status 200 gives it. Status 0 stands for no usable answer at all,
// with the reason in transportError. Other statuses use the message in the JSON error object, or
// else the number: a 502 with an HTML page gives "Social network error (HTTP 502)".
std::string socialErrorText(const HttpResult& result) {
    if (result.status == 0) {
        return "Cannot reach the social network (" + result.transportError + ")";
    }
    if (result.status == 200) {
        return {};
    }
    // Parsing without exceptions turns an unreadable body into a discarded value, which is no
    // object and so falls through to the last line.
    json body = json::parse(result.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        return body["error"].value("message", std::string("Social network error"));
    }
    return "Social network error (HTTP " + std::to_string(result.status) + ")";
}

namespace {

// Why an answer that cannot be used failed: a 200 whose body is not what was asked for is a
// failure too, never an empty error that reads as success.
std::string failureText(const HttpResult& result) {
    // A 200 with the body "[]" passes socialErrorText as a success, and becomes "Unexpected answer
    // from the social network (HTTP 200)" here.
    std::string text = socialErrorText(result);
    return text.empty() ? "Unexpected answer from the social network (HTTP " +
                              std::to_string(result.status) + ")"
                        : text;
}

// The list is ordered by last use, so beyond this the accounts unused for longest drop off.
constexpr std::size_t kMaxDeviceAccounts = 50;
constexpr std::size_t kMaxAccountNameLength = 64;  // what the sandbox accepts

// Tabs and line breaks would split a stored line; they never reach the file.
std::string storable(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// One account a line, "id<TAB>secret<TAB>name", the one used last first. A file of an earlier
// version holds one account as "id" and "secret" on two lines, without a name.
std::vector<SocialSandboxAccount> parseAccounts(const std::string& text) {
    std::vector<SocialSandboxAccount> accounts;
    // writeAccounts puts two tabs in every line, so a text without a tab is the older form, or
    // empty. Both values must be there, or no account results.
    if (text.find('\t') == std::string::npos) {
        std::istringstream in(text);
        SocialSandboxAccount account;
        if (in >> account.userId >> account.secret) {
            accounts.push_back(account);
        }
        return accounts;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // For "7<TAB>abc<TAB>Ann" the tabs are at 1 and 5: the id is the first character, the
        // secret starts at 2 and is 5 - 1 - 1 = 3 long, and the name starts at 6. Without a second
        // tab the rest of the line is the secret and the name stays empty.
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        // A line without a tab or with an empty id is skipped, and the other lines still count.
        if (first == std::string::npos || first == 0) {
            continue;
        }
        SocialSandboxAccount account;
        account.userId = line.substr(0, first);
        account.secret = line.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        if (second != std::string::npos) {
            account.name = line.substr(second + 1);
        }
        // Signing in sends the secret, so an entry without one is of no use.
        if (!account.secret.empty()) {
            accounts.push_back(std::move(account));
        }
    }
    return accounts;
}

// A file that cannot be opened yields an empty text and so no accounts, which is the normal state
// before the first login.
std::vector<SocialSandboxAccount> readAccounts(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return parseAccounts(text.str());
}

// Written whole to a file of the owner's only, then moved over the old one.
void writeAccounts(const std::string& path, const std::vector<SocialSandboxAccount>& accounts) {
    std::string text;
    for (const auto& account : accounts) {
        text += storable(account.userId) + "\t" + storable(account.secret) + "\t" +
                storable(account.name) + "\n";
    }
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Failing to store is not reported: the login goes on, and the account is merely not
        // remembered.
        return;
    }
    const auto written = ::write(fd, text.data(), text.size());
    ::close(fd);
    // A short write, as on a full disk, or -1 fails this test; the old file then stays as it was
    // and the partial one is removed.
    if (written == static_cast<ssize_t>(text.size())) {
        std::rename(temporary.c_str(), path.c_str());
    } else {
        std::remove(temporary.c_str());
    }
}

// Puts `account` first, replacing an older entry of the same id.
void remember(std::vector<SocialSandboxAccount>& accounts, const SocialSandboxAccount& account) {
    // Erasing shifts the elements, so `account` must not refer to an entry of `accounts` itself.
    std::erase_if(accounts, [&](const auto& a) { return a.userId == account.userId; });
    accounts.insert(accounts.begin(), account);
    // With 50 accounts stored, a new one makes 51 and the last is cut; reusing a stored one keeps
    // the count at 50.
    if (accounts.size() > kMaxDeviceAccounts) {
        accounts.resize(kMaxDeviceAccounts);
    }
}

}  // namespace

// The functions share nothing but the path and read the file afresh on each call, so they see what
// another store on the same path has saved.
SocialSandboxAccountStore socialAccountFile(std::string path) {
    SocialSandboxAccountStore store;
    store.loadAll = [path]() { return readAccounts(path); };
    store.load = [path]() -> std::optional<SocialSandboxAccount> {
        auto accounts = readAccounts(path);
        if (accounts.empty()) {
            return std::nullopt;
        }
        return accounts.front();
    };
    store.save = [path](const SocialSandboxAccount& account) {
        auto accounts = readAccounts(path);
        remember(accounts, account);
        writeAccounts(path, accounts);
    };
    return store;
}

// The three functions, and copies of the store, share one list through the shared_ptr; it lives as
// long as the last of them. loadAll returns a copy, which later saves do not change.
SocialSandboxAccountStore socialAccountInMemory() {
    auto held = std::make_shared<std::vector<SocialSandboxAccount>>();
    SocialSandboxAccountStore store;
    store.loadAll = [held] { return *held; };
    store.load = [held]() -> std::optional<SocialSandboxAccount> {
        if (held->empty()) {
            return std::nullopt;
        }
        return held->front();
    };
    store.save = [held](const SocialSandboxAccount& account) { remember(*held, account); };
    return store;
}

SocialSandboxSdk::SocialSandboxSdk(std::unique_ptr<HttpTransport> transport, Scheduler& scheduler,
                                   SocialSandboxAccountStore accounts, SocialSandboxOptions options)
    : transport_(std::move(transport)),
      delivery_(scheduler),
      accounts_(std::move(accounts)),
      options_(std::move(options)) {}

SocialSandboxSdk::~SocialSandboxSdk() = default;

void SocialSandboxSdk::init(std::function<void()> done) {
    // Initialised once per process; later requests are ignored, as the real SDK does.
    if (initRequested_) {
        return;
    }
    // Set at the call, not at delivery, so a second init that arrives before the first has been
    // delivered is ignored too; its `done` is never called.
    initRequested_ = true;
    delivery_.queue()->push([this, done = std::move(done)] {
        initialized_ = true;
        if (done) {
            done();
        }
    });
}

// The single way out to the server. `done` must read all it needs from the answer before it stores
// or reports anything, because a JSON exception makes it run a second time.
void SocialSandboxSdk::request(std::string method, std::string target, std::string body,
                               bool withToken, Answer done) {
    HttpCall call;
    call.method = std::move(method);
    call.target = std::move(target);
    call.body = std::move(body);
    // Without a login the call still goes out, only without the header, and the server's answer
    // decides the result.
    if (withToken && token_) {
        call.headers.emplace_back("Authorization", "Bearer " + token_->token);
    }
    // The callback captures the queue and not `this`, so an answer that arrives after the SDK is
    // gone touches no member.
    auto queue = delivery_.queue();
    transport_->send(std::move(call), [queue, done = std::move(done)](HttpResult result) {
        queue->push([result = std::move(result), done] {
            try {
                done(result);
            } catch (const json::exception&) {
                // A sandbox answer of the wrong shape: handed on as a failed answer instead.
                HttpResult broken = result;
                // Status 0 with an empty body sends the second run of `done` into its failure
                // branch, where the text becomes "Cannot reach the social network (unexpected
                // answer)".
                broken.status = 0;
                broken.transportError = "unexpected answer";
                broken.body.clear();
                done(broken);
            }
        });
    });
}

void SocialSandboxSdk::logInWithReadPermissions(
    const std::vector<std::string>& permissions,
    std::function<void(const SocialLoginResult&)> done) {
    // Checked before the chooser and the store, so a cancelled login sends no request and leaves
    // the accounts and the token alone.
    if (options_.cancelDialogs) {
        delivery_.queue()->push([done] { done(SocialLoginResult{true, {}, std::nullopt}); });
        return;
    }
    // With a chooser set, the player is asked at every login, even when accounts are stored.
    if (chooser_) {
        askChooser(permissions, std::move(done));
        return;
    }
    // A store may come without a load function; that counts as having no account.
    if (auto account = accounts_.load ? accounts_.load() : std::nullopt) {
        signIn(*account, permissions, std::move(done));
        return;
    }
    createAndSignIn(options_.newAccountName, permissions, std::move(done));
}

void SocialSandboxSdk::createAndSignIn(const std::string& name,
                                       const std::vector<std::string>& permissions,
                                       std::function<void(const SocialLoginResult&)> done) {
    // `permissions` is captured by value, since the answer arrives after the caller's vector may
    // be gone.
    request("POST", "/social/v1/accounts", json{{"name", name}}.dump(), false,
            [this, permissions, done = std::move(done)](const HttpResult& result) {
                json body = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !body.is_object() || !body.contains("id")) {
                    done(SocialLoginResult{false, failureText(result), std::nullopt});
                    return;
                }
                // Only "id" was checked above. A missing secret or a value that is no string
                // throws here, before anything is saved, and request() turns it into a failed
                // login.
                SocialSandboxAccount account{body["id"].get<std::string>(),
                                             body["secret"].get<std::string>(),
                                             body.value("name", std::string{})};
                // Saved before signing in, so the account is kept, and can be used at the next
                // login, even if the sign-in fails.
                if (accounts_.save) {
                    accounts_.save(account);
                }
                signIn(account, permissions, done);
            });
}

// Falls back to load() for a store that knows just one account. The list is a fresh copy in the
// store's order, for file and memory stores the one used last first.
std::vector<SocialSandboxAccount> SocialSandboxSdk::deviceAccounts() const {
    if (accounts_.loadAll) {
        return accounts_.loadAll();
    }
    if (auto account = accounts_.load ? accounts_.load() : std::nullopt) {
        return {*account};
    }
    return {};
}

void SocialSandboxSdk::askChooser(const std::vector<std::string>& permissions,
                                  std::function<void(const SocialLoginResult&)> done) {
    SocialSandboxSignInRequest asked;
    asked.permissions = permissions;
    // The window gets ids and names only; the secrets stay here, and followChoice looks the
    // account up again by its id.
    for (const auto& account : deviceAccounts()) {
        asked.accounts.push_back({account.userId, account.name});
    }
    // The window answers once, later, on the main thread; an SDK gone by then hears nothing.
    auto answered = std::make_shared<bool>(false);
    auto queue = delivery_.queue();
    chooser_(asked, [this, queue, answered, permissions, done](SocialSandboxChoice choice) {
        // exchange sets the flag and returns its old value, so the first answer passes and later
        // ones stop here. The flag is shared because the callback may be copied.
        if (std::exchange(*answered, true)) {
            return;
        }
        queue->push([this, choice = std::move(choice), permissions, done] {
            followChoice(choice, permissions, done);
        });
    });
}

void SocialSandboxSdk::followChoice(const SocialSandboxChoice& choice,
                                    const std::vector<std::string>& asked,
                                    const std::function<void(const SocialLoginResult&)>& done) {
    if (choice.cancelled) {
        done(SocialLoginResult{true, {}, std::nullopt});
        return;
    }
    // The player grants from what the game asked for, nothing beyond it.
    std::vector<std::string> granted;
    // Walks what was asked and not what was chosen: asked for "email" and "friends", a choice of
    // "friends" and "photos" grants just "friends". An empty result is no cancel; the login goes
    // on without permissions.
    for (const auto& permission : asked) {
        if (std::find(choice.permissions.begin(), choice.permissions.end(), permission) !=
            choice.permissions.end()) {
            granted.push_back(permission);
        }
    }
    // A chosen id wins over a new account's name if both are filled in.
    if (!choice.userId.empty()) {
        for (const auto& account : deviceAccounts()) {
            if (account.userId == choice.userId) {
                if (accounts_.save) {
                    // Saving moves the entry to the front, so the next load() returns this
                    // account.
                    accounts_.save(account);  // the one used last
                }
                signIn(account, granted, done);
                return;
            }
        }
        // The list is read again after the window has closed, so an account that has left it in
        // the meantime ends here.
        done(SocialLoginResult{false, "This device has no sandbox account " + choice.userId,
                               std::nullopt});
        return;
    }
    const std::string& name = choice.newAccountName;
    // all_of holds for an empty string, so no name at all counts as blank too. The unsigned char
    // matters because isspace is undefined for the negative values that non-ASCII bytes can have
    // as char.
    const bool blank =
        std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank || name.size() > kMaxAccountNameLength) {
        done(SocialLoginResult{false, "A sandbox account needs a name of 1 to 64 characters",
                               std::nullopt});
        return;
    }
    createAndSignIn(name, granted, done);
}

// Trades an account's id and secret for an access token. Both references are copied into the body
// before the call returns, so callers may pass locals. A failed sign-in leaves an earlier token_
// in place.
void SocialSandboxSdk::signIn(const SocialSandboxAccount& account,
                              const std::vector<std::string>& permissions,
                              std::function<void(const SocialLoginResult&)> done) {
    json body{{"userId", account.userId}, {"secret", account.secret}, {"permissions", permissions}};
    request(
        "POST", "/social/v1/oauth/token", body.dump(), false,
        [this, done = std::move(done)](const HttpResult& result) {
            json answer = json::parse(result.body, nullptr, false);
            if (result.status != 200 || !answer.is_object() || !answer.contains("accessToken")) {
                done(SocialLoginResult{false, failureText(result), std::nullopt});
                return;
            }
            // The permissions kept are those the server names in its answer, not those asked for;
            // if it names none, the list is empty.
            AccessToken token{answer["accessToken"].get<std::string>(),
                              answer["userId"].get<std::string>(),
                              answer.value("permissions", std::vector<std::string>{})};
            // Set before `done` runs, so the callback can make calls that need the token right
            // away.
            token_ = token;
            done(SocialLoginResult{false, {}, token});
        });
}

void SocialSandboxSdk::graphGet(const std::string& path,
                                std::function<void(const GraphResult&)> done) {
    std::string relative = path;
    // "/me/friends" and "me/friends" both become "/social/v1/graph/me/friends", without a double
    // slash.
    while (!relative.empty() && relative.front() == '/') {
        relative.erase(relative.begin());
    }
    request("GET", "/social/v1/graph/" + relative, "", true,
            [done = std::move(done)](const HttpResult& result) {
                // The body is passed on unparsed even when the error text is set, so callers must
                // look at the error first.
                done(GraphResult{socialErrorText(result), result.body});
            });
}

void SocialSandboxSdk::appRequest(const std::string& message, const std::vector<std::string>& to,
                                  std::function<void(const AppRequestResult&)> done) {
    // Unlike at login, cancelDialogs does not stop the call here: it travels as "cancel", and the
    // outcome is read from the answer.
    json body{{"message", message}, {"to", to}, {"cancel", options_.cancelDialogs}};
    request("POST", "/social/v1/apprequests", body.dump(), true,
            [done = std::move(done)](const HttpResult& result) {
                AppRequestResult out;
                json answer = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !answer.is_object()) {
                    out.error = failureText(result);
                } else {
                    // Absent fields take their defaults, while a field of the wrong type throws
                    // and ends as a failed answer. A 200 can still carry an error of its own, so
                    // the status alone does not tell success.
                    out.cancelled = answer.value("cancelled", false);
                    out.error = answer.value("error", std::string{});
                    out.requestId = answer.value("request", std::string{});
                    out.to = answer.value("to", std::vector<std::string>{});
                }
                done(out);
            });
}

void SocialSandboxSdk::shareLink(const std::string& url, const std::string& title,
                                 const std::string& description,
                                 std::function<void(const ShareResult&)> done) {
    json body{{"link", url},
              {"title", title},
              {"description", description},
              {"cancel", options_.cancelDialogs}};
    // Answers are read as in appRequest: cancelled, error and postId are independent fields, and
    // an answer without them gives a result with all three unset.
    request("POST", "/social/v1/share", body.dump(), true,
            [done = std::move(done)](const HttpResult& result) {
                ShareResult out;
                json answer = json::parse(result.body, nullptr, false);
                if (result.status != 200 || !answer.is_object()) {
                    out.error = failureText(result);
                } else {
                    out.cancelled = answer.value("cancelled", false);
                    out.error = answer.value("error", std::string{});
                    out.postId = answer.value("postId", std::string{});
                }
                done(out);
            });
}

void SocialSandboxSdk::addSandboxFriend(const std::string& userId,
                                        std::function<void(const std::string&)> done) {
    // Only the status counts here; the body of a 200 is not looked at, and `done` gets an empty
    // string for success.
    request("POST", "/social/v1/friends", json{{"friendId", userId}}.dump(), true,
            [done = std::move(done)](const HttpResult& result) { done(socialErrorText(result)); });
}

}  // namespace ludo::platform::net
