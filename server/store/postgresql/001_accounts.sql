-- Accounts, their login keys, player data, friends and session tickets.
CREATE TABLE accounts (
    player_id    TEXT PRIMARY KEY,
    display_name TEXT,
    created_at   BIGINT NOT NULL
);

-- One row per way of signing in: kind is 'custom', 'email' or 'social'.
-- secret holds the argon2id hash for e-mail logins, NULL otherwise.
CREATE TABLE logins (
    kind      TEXT NOT NULL,
    login_key TEXT NOT NULL,
    player_id TEXT NOT NULL REFERENCES accounts(player_id),
    secret    TEXT,
    PRIMARY KEY (kind, login_key)
);
CREATE INDEX logins_by_player ON logins(player_id, kind);

-- Values are kept as bytes: a player may write any text, a NUL character included, which a
-- PostgreSQL TEXT cannot hold.
CREATE TABLE user_data (
    player_id  TEXT NOT NULL REFERENCES accounts(player_id),
    data_key   TEXT NOT NULL,
    value      BYTEA NOT NULL,
    updated_at BIGINT NOT NULL,
    visibility TEXT NOT NULL,
    PRIMARY KEY (player_id, data_key)
);

-- position keeps the order friends were added in.
CREATE TABLE friends (
    player_id TEXT NOT NULL REFERENCES accounts(player_id),
    friend_id TEXT NOT NULL REFERENCES accounts(player_id),
    added_at  BIGINT NOT NULL,
    position  BIGSERIAL NOT NULL,
    PRIMARY KEY (player_id, friend_id)
);
CREATE INDEX friends_in_order ON friends(player_id, position);

-- Tickets are kept only as their SHA-256 digest.
CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id   TEXT NOT NULL REFERENCES accounts(player_id),
    title_id    TEXT NOT NULL,
    expires_at  BIGINT NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions(expires_at);

CREATE TABLE recovery_codes (
    player_id  TEXT PRIMARY KEY REFERENCES accounts(player_id),
    code_hash  TEXT NOT NULL,
    expires_at BIGINT NOT NULL
);
