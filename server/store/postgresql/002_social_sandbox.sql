-- The social-network sandbox: its accounts, friendships, access tokens,
-- and a record of game requests and link shares.
CREATE TABLE social_users (
    user_id     TEXT PRIMARY KEY,
    name        TEXT NOT NULL,
    secret_hash TEXT NOT NULL,
    created_at  BIGINT NOT NULL
);

CREATE TABLE social_friends (
    user_id   TEXT NOT NULL REFERENCES social_users(user_id),
    friend_id TEXT NOT NULL REFERENCES social_users(user_id),
    PRIMARY KEY (user_id, friend_id)
);

CREATE TABLE social_tokens (
    token_hash  TEXT PRIMARY KEY,
    user_id     TEXT NOT NULL REFERENCES social_users(user_id),
    permissions TEXT NOT NULL,
    expires_at  BIGINT NOT NULL
);

CREATE TABLE social_requests (
    request_id TEXT PRIMARY KEY,
    sender_id  TEXT NOT NULL,
    recipients TEXT NOT NULL,
    message    TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE INDEX social_requests_by_sender ON social_requests(sender_id);

CREATE TABLE social_posts (
    post_id     TEXT PRIMARY KEY,
    user_id     TEXT NOT NULL,
    link        TEXT NOT NULL,
    title       TEXT NOT NULL,
    description TEXT NOT NULL,
    created_at  BIGINT NOT NULL
);
