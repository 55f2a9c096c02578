-- Who added a player: his friend requests are read by the friend, not by the one who added.
CREATE INDEX friends_by_friend ON friends(friend_id);
