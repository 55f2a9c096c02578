#pragma once
// The realtime room logic: authentication, the lobby, rooms, matchmaking and event relay.
// Transport-agnostic and single-threaded: the caller feeds it messages of numbered sessions and
// serialises every call; replies leave through the Outbox, inside the call that caused them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Config.h"
#include "core/Utf8.h"
#include "realtime/MatchStakes.h"
#include "realtime/RoomReferee.h"

namespace ludo::realtime {

using SessionId = std::uint64_t;
inline constexpr int kProtocolVersion = 1;
// Additions within the version, listed in "welcome": a client uses one only when it is listed.
inline constexpr std::array<std::string_view, 2> kFeatures = {"joinRandomOrCreate", "rejoinRoom"};

class Outbox {
public:
    virtual ~Outbox() = default;
    // droppable: an unreliable event the transport may shed when the peer falls behind.
    virtual void send(SessionId to, const std::string& text, bool droppable) = 0;
    // The session is gone from the room logic; the transport ends the connection with the reason.
    virtual void close(SessionId to, const std::string& reason) = 0;
    // The session proved who it is.
    virtual void authenticated(SessionId) {}
};

struct RoomServiceStats {
    std::size_t sessions = 0;
    std::size_t authenticated = 0;
    std::size_t inLobby = 0;
    std::size_t rooms = 0;
    std::size_t playersInRooms = 0;
    std::uint64_t eventsRaised = 0;
    std::uint64_t eventsDelivered = 0;
    // joinRandomOrCreate requests that found a room, and those that made one.
    std::uint64_t searchesJoined = 0;
    std::uint64_t searchesCreated = 0;
    // Times the service-wide failed-join budget was spent.
    std::uint64_t failedJoinBudgetSpent = 0;
    // Turns the server's turn timer handed on; seats kept for players who dropped out of a
    // running match, those who came back to one and those who stayed away past the ttl.
    std::uint64_t turnsExpired = 0;
    std::size_t seatsKept = 0;
    std::uint64_t seatsRejoined = 0;
    std::uint64_t seatsExpired = 0;
};

struct RoomServiceOptions {
    server::RealtimeSettings limits;
    std::string appId;
    std::string secret;
    std::function<std::int64_t()> unixNow;  // for token expiry; system clock when empty
    // Every refused input, by reason (for metrics and logs). detail never holds a token.
    std::function<void(SessionId, const std::string& reason, const std::string& detail)> refused;
    // An event the match's referee refused: its room, its sender's id, its code and why.
    std::function<void(SessionId, const std::string& room, const std::string& sender, int code,
                       const referee::Verdict&)>
        refereeRefused;
    // Whether a refereed match's dice are the server's. In-process rooms (offline play, tables of
    // phones in one process) have no server to trust: their phones draw, reproducibly from
    // their own seeds.
    bool serverDrawsDice = true;
    // A room's match got its referee: the participants it follows, in seat order.
    std::function<void(const std::string& room, const std::vector<std::string>& seats)>
        refereeStarted;
    // Where refereed matches are kept; none: they are not.
    std::shared_ptr<MatchLogSink> matchLog;
    // Where the match fees and prizes go; none (or an empty slot): no coins at stake.
    std::shared_ptr<server::SettlementSlot> settlement;
};

class RoomService {
public:
    RoomService(RoomServiceOptions options, Outbox& outbox);
    ~RoomService();
    RoomService(const RoomService&) = delete;
    RoomService& operator=(const RoomService&) = delete;

    // A client message parsed and checked for form. Parsing needs no room state, so a caller
    // that serialises the room logic can parse outside its lock.
    struct Message {
        std::string op;
        nlohmann::json body;
        nlohmann::json id;    // echoed in the replies when the client set one
        std::string refusal;  // set when the message is refused before it is handled
        std::string reason;
        std::string detail;

        void tag(nlohmann::json& reply) const {
            if (!id.is_null()) {
                reply["id"] = id;
            }
        }
    };
    using Request = Message;
    static Message parse(std::string_view text, const server::RealtimeSettings& limits);

    // `address`: the peer's, which bounds failed joins of everyone behind it.
    void open(SessionId session, double now, const std::string& address = {});
    void receive(SessionId session, std::string_view text, double now) {
        receive(session, parse(text, options_.limits), now);
    }
    void receive(SessionId session, Message message, double now);
    // The transport lost the session (peer closed, network error). No reply is sent.
    void closed(SessionId session);
    // Lobby updates and the heartbeat sweep; call often (every lobby interval or so).
    void tick(double now);

    RoomServiceStats stats() const;
    const server::RealtimeSettings& limits() const { return options_.limits; }
    // True while both users play in one room (a private message between them is allowed).
    bool usersShareRoom(const std::string& a, const std::string& b) const;
    // Matches that start from now on are kept there.
    void keepMatchesIn(std::shared_ptr<MatchLogSink> sink) { options_.matchLog = std::move(sink); }
    // The other players' sessions in the session's room; none when it is in no room.
    std::vector<SessionId> roommatesOf(SessionId session) const;

private:
    struct Player {
        int actor = 0;
        SessionId session = 0;
        std::string userId;
        std::string nickname;
        // Dropped out of a running match: no session, the seat kept until awaySince + ttl.
        bool away = false;
        double awaySince = 0;
    };
    struct Room {
        std::uint64_t seq = 0;
        std::string name;
        std::string keptName;  // name and 100 random bits: see KeptRoomName.h
        int maxPlayers = 0;
        bool open = true;
        bool visible = true;
        nlohmann::json props = nlohmann::json::object();
        std::vector<std::string> lobbyKeys;
        std::vector<Player> players;  // by actor number
        int nextActor = 1;
        int master = 0;
        bool listed = false;   // lobby members were last told it is visible
        bool started = false;  // its master closed it or raised a start: no stranger joins again
        std::optional<RoomReferee> referee;      // from the start of its match
        std::optional<referee::MatchDice> dice;  // a random match's, until its referee holds them
        std::optional<RoomStake> stake;          // what its match has at stake, from the start
    };
    struct Session {
        double openedAt = 0;
        double lastSeen = 0;
        double tokens = 0;
        double refilledAt = 0;
        std::size_t strikes = 0;  // messages refused in a row by the rate limit
        bool authenticated = false;
        bool inLobby = false;
        std::string userId;
        std::string nickname;
        std::uint64_t roomSeq = 0;  // 0: not in a room
        int actor = 0;
        std::string address;
    };

    bool admit(SessionId id, Session& session, double now);
    void dispatch(SessionId id, Session& session, const Request& request);
    void hello(SessionId id, Session& session, const Request& request);
    void joinLobby(SessionId id, Session& session, const Request& request);
    void leaveLobby(SessionId id, Session& session, const Request& request);
    void createRoom(SessionId id, Session& session, const Request& request);
    void joinRoom(SessionId id, Session& session, const Request& request);
    void joinRandom(SessionId id, Session& session, const Request& request);
    void joinRandomOrCreate(SessionId id, Session& session, const Request& request);
    void leaveRoom(SessionId id, Session& session, const Request& request);
    void rejoinRoom(SessionId id, Session& session, const Request& request);
    void setRoomFlags(SessionId id, Session& session, const Request& request);
    void setNickname(SessionId id, Session& session, const Request& request);
    void raise(SessionId id, Session& session, const Request& request);
    // Whether the event goes on to the room: the match's referee is told of it (started by the
    // start event) and, when it enforces, holds back what it refuses.
    // The fee as the referee starts a match; the prizes once it is over (RoomSettlement.cpp).
    void settleStart(Room& room);
    void settleEndIfOver(Room& room);
    bool connectionClosing_ = false;  // a lost connection (the server's stop too) pays nothing
    // A roll it draws replaces `content` and goes back to its sender too (`toSender`).
    bool refereeLets(SessionId id, const Session& session, Room& room, int code,
                     nlohmann::json& content, const Request& request, bool& toSender);
    // The match's start and end tell the room's players the dice's commitment and seed.
    void startReferee(Room& room);
    nlohmann::json features() const;
    bool drawsDice() const;
    void revealDiceIfOver(Room& room);

    // A request refused for its content: the failure's code and reason.
    struct Refusal {
        std::string code;
        std::string reason;
    };
    // A room to create, as its request's options describe it.
    struct RoomDraft {
        std::string name;  // empty: the service picks one
        int maxPlayers = 0;
        bool open = true;
        bool visible = true;
        nlohmann::json props = nlohmann::json::object();
        std::vector<std::string> lobbyKeys;
    };
    // A random join's wishes: properties that must be equal, and the room size (0: any).
    struct Search {
        nlohmann::json expected = nlohmann::json::object();
        std::int64_t maxPlayers = 0;
    };
    std::optional<Refusal> readRoomOptions(const nlohmann::json& body, RoomDraft& draft) const;
    std::optional<Refusal> readSearch(const nlohmann::json& body, Search& search) const;
    static std::optional<Refusal> carrySearchIntoOptions(const Search& search,
                                                         nlohmann::json& body);
    // The oldest open, visible, not full room that matches; none when there is none.
    Room* findRandomRoom(const Search& search);
    Room& addRoom(RoomDraft draft);
    void createAndEnter(SessionId id, Session& session, RoomDraft draft, const Request& request);
    void leaveLobbyForRoom(SessionId id, Session& session);
    std::string creationsRefusedReason() const;
    static std::string serverFullReason();

    void enterRoom(SessionId id, Session& session, Room& room, const Request& request);
    void removeFromRoom(SessionId id, Session& session, bool inactive);
    // The seats of running matches (RoomMatchSeats.cpp).
    // A player of a running match who drops keeps his seat: true when it is kept.
    bool keepSeat(SessionId id, Session& session);
    void playOverdueTurns(double now);
    void expireKeptSeats(double now);
    void takeBackSeat(SessionId id, Session& session, Room& room, Player& seat,
                      const Request& request);
    void sendToRoom(const Room& room, const std::string& text, SessionId except = 0);
    void handMasterOn(Room& room);
    void forgetRoomIfEmpty(Room& room);
    Room* roomWithKeptSeat(const std::string& userId, const std::string& name);
    nlohmann::json snapshotOf(const Room& room) const;
    void dropSession(SessionId id, const std::string& reason, const std::string& refusal);
    void sendError(SessionId id, const Request* request, const std::string& code,
                   const std::string& reason);
    void sendFailure(SessionId id, const Request& request, const char* op, const std::string& code,
                     const std::string& reason);
    void refuse(SessionId id, const std::string& reason, const std::string& detail);
    void send(SessionId id, const nlohmann::json& message);
    void markChanged(const Room& room);
    void flushLobby();
    void sweepSilent(double now);
    nlohmann::json describeRoom(const Room& room, int actor) const;
    nlohmann::json describeForLobby(const Room& room) const;
    Room* roomNamed(const std::string& name, bool& ownNameOnly);
    Room* roomOf(const Session& session);
    std::string freshRoomName();

    // Takes a room creation from the user's allowance; false when it is spent.
    bool allowRoomCreation(const std::string& userId, double now);
    // Joins of rooms that do not exist (guessed private codes), per user and per address.
    bool mayTryJoin(const Session& session) const;
    void failedJoin(SessionId id, const Session& session);
    bool serviceBudgetSpent(double now) const;
    bool failedLately(const std::string& address) const;

    struct Allowance {
        double tokens = 0;
        double refilledAt = 0;
    };
    static double refilledTokens(const Allowance& allowance, double perMinute, double now);

    RoomServiceOptions options_;
    Outbox& outbox_;
    std::unordered_map<SessionId, Session> sessions_;
    std::map<std::uint64_t, std::unique_ptr<Room>> rooms_;  // by creation order
    std::unordered_map<std::string, std::uint64_t> roomsByName_;
    std::unordered_map<std::string, std::uint64_t> roomsByKeptName_;
    std::map<std::uint64_t, nlohmann::json> lobbyChanges_;  // entries for the next room-list update
    std::uint64_t nextRoomSeq_ = 1;
    std::size_t playersInRooms_ = 0;
    std::size_t inLobby_ = 0;
    std::size_t authenticated_ = 0;
    std::uint64_t eventsRaised_ = 0;
    std::uint64_t eventsDelivered_ = 0;
    std::uint64_t searchesJoined_ = 0;
    std::uint64_t searchesCreated_ = 0;
    double lastSweep_ = 0;
    double now_ = 0;                                                   // of the call being served
    std::unordered_map<std::string, std::size_t> connectionsPerUser_;  // authenticated only
    std::unordered_map<std::string, Allowance> roomAllowances_;  // users who created rooms lately
    std::unordered_map<std::string, Allowance> failedJoinsByUser_;     // users who failed lately
    std::unordered_map<std::string, Allowance> failedJoinsByAddress_;  // and their addresses
    Allowance serviceFailedJoins_{};                                   // over every address
    bool serviceBudgetSpent_ = false;
    std::uint64_t failedJoinBudgetSpent_ = 0;
    std::unordered_map<std::string, double> lastFailedJoinByAddress_;
    std::vector<std::uint64_t> matchRooms_;  // rooms whose match has a referee
    std::uint64_t turnsExpired_ = 0;
    std::uint64_t seatsRejoined_ = 0;
    std::uint64_t seatsExpired_ = 0;
};

using server::isValidUtf8;

}  // namespace ludo::realtime
