-- Every refereed match: its table and result, its seats, its accepted events in order.
-- Lists of numbers are comma-separated text; an event's content_kind is 0 (none), 1 (integer)
-- or 2 (text).
CREATE TABLE matches (
    match_id TEXT PRIMARY KEY,
    room TEXT NOT NULL,
    mode TEXT NOT NULL,
    fee BIGINT NOT NULL,
    started_at BIGINT NOT NULL,
    ended_at BIGINT NOT NULL,
    first_seat INTEGER NOT NULL,
    bot_dice TEXT NOT NULL,
    bot_delays TEXT NOT NULL,
    seed_hex TEXT,
    commitment_hex TEXT,
    finishing_order TEXT NOT NULL,
    leavers TEXT NOT NULL,
    finished BOOLEAN NOT NULL
);
CREATE INDEX matches_by_end ON matches(ended_at);
CREATE TABLE match_seats (
    match_id TEXT NOT NULL REFERENCES matches(match_id) ON DELETE CASCADE,
    seat INTEGER NOT NULL,
    seat_id TEXT NOT NULL,
    account_id TEXT,
    name TEXT NOT NULL,
    bot BOOLEAN NOT NULL,
    PRIMARY KEY (match_id, seat)
);
CREATE INDEX match_seats_by_account ON match_seats(account_id);
CREATE TABLE match_events (
    match_id TEXT NOT NULL REFERENCES matches(match_id) ON DELETE CASCADE,
    seq INTEGER NOT NULL,
    at_ms BIGINT NOT NULL,
    seat INTEGER NOT NULL,
    left_match BOOLEAN NOT NULL,
    code INTEGER NOT NULL,
    content_kind INTEGER NOT NULL,
    content TEXT NOT NULL,
    PRIMARY KEY (match_id, seq)
);
