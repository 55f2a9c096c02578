#!/usr/bin/env python3
"""Checks a crowd run (crowd.sh): every phone's results, rooms agreeing on their finishing order,
stored coins against the prizes and fees, and matchmaking times from the phones' logs."""
import collections
import math
import glob
import os
import re
import sqlite3
import sys

START_COINS, FEE = 5000, 500
PRIZES = {1: 3 * FEE, 2: FEE}  # four participants
STAMP = re.compile(r"^\[\s*([0-9.]+)\] (.*)$")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read().rstrip("\n")


def percentile(values, q):
    """The nearest rank, as every load tool reports it (tools/figures/Percentile.h): the sample of
    1-based rank ceil(q x n) in sorted order."""
    values = sorted(values)
    rank = max(1, math.ceil(q * len(values) - 1e-9))
    return values[min(rank, len(values)) - 1]


def matchmaking_seconds(log_file):
    """From the matchmaking screen's opening (the press) to the room's fourth seat."""
    pressed = full = None
    with open(log_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = STAMP.match(line)
            if not m:
                continue
            t, text = float(m.group(1)), m.group(2)
            if pressed is None and text.startswith("Timeout 0.2s"):
                pressed = t
            elif pressed is not None and text.startswith("Current players count: 4"):
                full = t
                break
    return None if pressed is None or full is None else full - pressed


def main():
    work, expected_phones = sys.argv[1], int(sys.argv[2])
    problems = []
    phones = {}
    for d in sorted(d for d in glob.glob(os.path.join(work, "out", "*-*")) if os.path.isdir(d)):
        phone = os.path.basename(d)
        try:
            phones[phone] = {
                "name": read(os.path.join(d, "name")),
                "room": read(os.path.join(d, "room")),
                "order": tuple(read(os.path.join(d, f"place{i}")) for i in range(1, 5)),
                "result": int(read(os.path.join(d, "result"))),
            }
        except (OSError, ValueError) as error:
            problems.append(f"{phone}: no complete results ({error})")
    finished = len(phones)
    if finished != expected_phones:
        problems.append(f"{finished} of {expected_phones} phones reached their results")

    rooms = collections.defaultdict(list)
    for phone, p in phones.items():
        rooms[p["room"]].append(phone)
    humans_per_room = collections.Counter(len(v) for v in rooms.values())
    for room, members in rooms.items():
        # Each phone names the bots of its room itself, so a bot is compared as "a bot".
        humans = {phones[m]["name"] for m in members}
        orders = {tuple(n if n in humans else "(bot)" for n in phones[m]["order"])
                  for m in members}
        if len(orders) != 1:
            problems.append(f"room {room!r}: its phones saw different orders {sorted(orders)}")

    db = sqlite3.connect(f"file:{os.path.join(work, 'server', 'ludo.sqlite')}?mode=ro", uri=True)
    accounts = list(db.execute("SELECT n.value, CAST(c.value AS INTEGER) FROM user_data n "
                               "JOIN user_data c USING (player_id) "
                               "WHERE n.data_key = 'PlayerName' AND c.data_key = 'Coins'"))
    # Guest names are random, so a few thousand guests share some: those are checked in the sum.
    names = collections.Counter(name for name, _ in accounts)
    stored = {name: coins for name, coins in accounts if names[name] == 1}
    shared_names = sum(1 for count in names.values() if count > 1)
    expected_total = 0
    for phone, p in phones.items():
        place = p["order"].index(p["name"]) + 1 if p["name"] in p["order"] else 0
        change = PRIZES.get(place, 0) - FEE
        expected_total += change
        if p["result"] != change:
            problems.append(f"{phone}: results say {p['result']:+d}, place {place} means {change:+d}")
        if p["name"] in stored and stored[p["name"]] != START_COINS + change:
            problems.append(f"{phone}: stored {stored.get(p['name'])}, expected {START_COINS + change}")
    signed_in = len(glob.glob(os.path.join(work, "out", "*", "name")))
    server_change = sum(coins for _, coins in accounts) - START_COINS * len(accounts)
    if server_change != expected_total:
        problems.append(f"the server's coins moved by {server_change:+d}, prizes minus fees are "
                        f"{expected_total:+d}")

    times = [t for t in (matchmaking_seconds(f) for f in
                         glob.glob(os.path.join(work, "phones-*", "phone-*", "log.txt")))
             if t is not None]
    print(f"{finished} of {expected_phones} phones finished their match ({signed_in} signed in, "
          f"{len(accounts)} accounts on the server, {shared_names} names shared by two or more, "
          f"checked only in the sum); {len(rooms)} rooms, humans per room "
          f"{dict(sorted(humans_per_room.items()))}")
    print(f"coins: the server's moved by {server_change:+d}, prizes minus fees {expected_total:+d}")
    if times:
        print(f"matchmaking, press to room full: p50 {percentile(times, 0.5):.2f} s, "
              f"p99 {percentile(times, 0.99):.2f} s, max {max(times):.2f} s ({len(times)} phones)")
    for problem in problems[:20]:
        print("PROBLEM:", problem)
    if len(problems) > 20:
        print(f"... and {len(problems) - 20} more")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
