-- Orders of the sandbox store's receipts: claimed by one player, settled once credited.
CREATE TABLE shop_receipts (
    order_id   TEXT PRIMARY KEY,
    product_id TEXT NOT NULL,
    player_id  TEXT NOT NULL,
    claimed_at BIGINT NOT NULL,
    settled_at BIGINT
);
