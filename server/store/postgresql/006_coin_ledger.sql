-- Every change of a balance, written with it; the request id makes a retried change a no-op.
-- Existing balances become their opening rows, so every balance is its rows' sum from the start.
CREATE TABLE coin_ledger (
    entry_id      BIGSERIAL PRIMARY KEY,
    player_id     TEXT NOT NULL REFERENCES accounts(player_id),
    change        BIGINT NOT NULL,
    reason        TEXT NOT NULL,
    reference     TEXT NOT NULL,
    request_id    TEXT NOT NULL,
    balance_after BIGINT NOT NULL,
    answer        TEXT NOT NULL,
    created_at    BIGINT NOT NULL
);
CREATE UNIQUE INDEX coin_ledger_by_request ON coin_ledger(player_id, request_id);
CREATE INDEX coin_ledger_by_reference ON coin_ledger(player_id, reason, reference);

UPDATE user_data SET value = convert_to(CASE
        WHEN encode(value, 'escape') ~ '^[0-9]{1,10}$'
            THEN LEAST(encode(value, 'escape')::BIGINT, 2147483647)::TEXT
        WHEN encode(value, 'escape') ~ '^[0-9]+$' THEN '2147483647'
        ELSE '0' END, 'UTF8')
    WHERE data_key = 'Coins';
INSERT INTO coin_ledger(player_id, change, reason, reference, request_id, balance_after, answer,
                        created_at)
    SELECT player_id, convert_from(value, 'UTF8')::BIGINT, 'opening', '', 'opening',
           convert_from(value, 'UTF8')::BIGINT, '', updated_at
    FROM user_data WHERE data_key = 'Coins';
