-- Every change of a balance, written with it; the request id makes a retried change a no-op.
-- Existing balances become their opening rows, so every balance is its rows' sum from the start.
CREATE TABLE coin_ledger (
    entry_id      INTEGER PRIMARY KEY,
    player_id     TEXT NOT NULL REFERENCES accounts(player_id),
    change        INTEGER NOT NULL,
    reason        TEXT NOT NULL,
    reference     TEXT NOT NULL,
    request_id    TEXT NOT NULL,
    balance_after INTEGER NOT NULL,
    answer        TEXT NOT NULL,
    created_at    INTEGER NOT NULL
);
CREATE UNIQUE INDEX coin_ledger_by_request ON coin_ledger(player_id, request_id);
CREATE INDEX coin_ledger_by_reference ON coin_ledger(player_id, reason, reference);

UPDATE user_data SET value = CASE
        WHEN value <> '' AND value NOT GLOB '*[^0-9]*'
            THEN CAST(MIN(CAST(value AS INTEGER), 2147483647) AS TEXT)
        ELSE '0' END
    WHERE data_key = 'Coins';
INSERT INTO coin_ledger(player_id, change, reason, reference, request_id, balance_after, answer,
                        created_at)
    SELECT player_id, CAST(value AS INTEGER), 'opening', '', 'opening', CAST(value AS INTEGER), '',
           updated_at
    FROM user_data WHERE data_key = 'Coins';
