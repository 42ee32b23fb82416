#!/usr/bin/env python3
"""Writes the reachability benchmark's nets as ANDL files.

Families and sizes: Kanban (N = 4, 5, 6, 10, 15, ..., 50, 100, 200 kanbans
per cell), the flexible manufacturing system FMS (N = 5, 10, 15, 20, 50, 100
parts per type), dining philosophers (N = 10, 100, 1000 philosophers), a
token ring (N = 10, 100, 1000 stations), and clients sharing servers (a large
net with a small state space). Usage: gen_nets.py OUTPUT_DIR
"""
import os
import sys


def write(out, name, places, transitions, kind="pn"):
    lines = [f"{kind} [{name}]", "{", "places:"]
    lines += [f"  {p} = {m};" for p, m in places]
    lines += ["", "transitions:"]
    for t, conds, upds in transitions:
        c = " & ".join(conds) if conds else ""
        u = " & ".join(upds) if upds else ""
        lines.append(f"  {t} : {c} : {u};")
    lines.append("}")
    with open(os.path.join(out, name + ".andl"), "w") as f:
        f.write("\n".join(lines) + "\n")


def move(t, ins, outs):
    """A transition taking one token (or a weight) from each input place and
    putting one (or a weight) on each output place."""
    conds = [f"[{p} >= {w}]" for p, w in ins]
    upds = [f"[{p} - {w}]" for p, w in ins] + [f"[{p} + {w}]" for p, w in outs]
    return (t, conds, upds)


def kanban(out, n):
    places = []
    for i in range(1, 5):
        places += [(f"Pkan{i}", n), (f"Pm{i}", 0), (f"Pback{i}", 0), (f"Pout{i}", 0)]
    trs = [move("tin1", [("Pkan1", 1)], [("Pm1", 1)])]
    for i in range(1, 5):
        trs += [move(f"tredo{i}", [(f"Pm{i}", 1)], [(f"Pback{i}", 1)]),
                move(f"tback{i}", [(f"Pback{i}", 1)], [(f"Pm{i}", 1)]),
                move(f"tok{i}", [(f"Pm{i}", 1)], [(f"Pout{i}", 1)])]
    trs += [move("tsynch1_23", [("Pout1", 1), ("Pkan2", 1), ("Pkan3", 1)],
                 [("Pkan1", 1), ("Pm2", 1), ("Pm3", 1)]),
            move("tsynch23_4", [("Pout2", 1), ("Pout3", 1), ("Pkan4", 1)],
                 [("Pkan2", 1), ("Pkan3", 1), ("Pm4", 1)]),
            move("tout4", [("Pout4", 1)], [("Pkan4", 1)])]
    write(out, f"kanban_{n}", places, trs)


def fms(out, n):
    places = [("P1", n), ("P1wM1", 0), ("P1M1", 0), ("M1", 3), ("P1d", 0), ("P1s", 0), ("P1wP2", 0),
              ("P12", 0), ("P12wM3", 0), ("P12M3", 0), ("M3", 2), ("P12s", 0),
              ("P2", n), ("P2wM2", 0), ("P2M2", 0), ("M2", 1), ("P2d", 0), ("P2s", 0), ("P2wP1", 0),
              ("P3", n), ("P3M2", 0), ("P3s", 0)]
    trs = [move("tP1", [("P1", 1)], [("P1wM1", 1)]),
           move("tM1", [("P1wM1", 1), ("M1", 1)], [("P1M1", 1)]),
           move("tP1M1", [("P1M1", 1)], [("M1", 1), ("P1d", 1)]),
           move("tP1e", [("P1d", 1)], [("P1s", 1)]),
           move("tP1j", [("P1d", 1)], [("P1wP2", 1)]),
           move("tP1s", [("P1s", 1)], [("P1", 1)]),
           move("tx", [("P1wP2", 1), ("P2wP1", 1)], [("P12", 1)]),
           move("tP12", [("P12", 1)], [("P12wM3", 1)]),
           move("tM3", [("P12wM3", 1), ("M3", 1)], [("P12M3", 1)]),
           move("tP12M3", [("P12M3", 1)], [("M3", 1), ("P12s", 1)]),
           move("tP12s", [("P12s", 1)], [("P1", 1), ("P2", 1)]),
           move("tP2", [("P2", 1)], [("P2wM2", 1)]),
           move("tM2", [("P2wM2", 1), ("M2", 1)], [("P2M2", 1)]),
           move("tP2M2", [("P2M2", 1)], [("M2", 1), ("P2d", 1)]),
           move("tP2e", [("P2d", 1)], [("P2s", 1)]),
           move("tP2j", [("P2d", 1)], [("P2wP1", 1)]),
           move("tP2s", [("P2s", 1)], [("P2", 1)]),
           move("tP3", [("P3", 1), ("M2", 1)], [("P3M2", 1)]),
           move("tP3M2", [("P3M2", 1)], [("M2", 1), ("P3s", 1)]),
           move("tP3s", [("P3s", 1)], [("P3", 1)])]
    write(out, f"fms_{n}", places, trs)


def philosophers(out, n):
    places = []
    for i in range(1, n + 1):
        places += [(f"fork{i}", 1), (f"think{i}", 1), (f"hasLeft{i}", 0), (f"eat{i}", 0)]
    trs = []
    for i in range(1, n + 1):
        right = i % n + 1
        trs += [move(f"takeLeft{i}", [(f"think{i}", 1), (f"fork{i}", 1)], [(f"hasLeft{i}", 1)]),
                move(f"takeRight{i}", [(f"hasLeft{i}", 1), (f"fork{right}", 1)], [(f"eat{i}", 1)]),
                move(f"release{i}", [(f"eat{i}", 1)], [(f"fork{i}", 1), (f"fork{right}", 1), (f"think{i}", 1)])]
    write(out, f"philosophers_{n}", places, trs)


def token_ring(out, n):
    """Stations pass one token; each may enter its critical section while it
    holds it, and each keeps an idle/busy toggle of its own."""
    places = []
    for i in range(1, n + 1):
        places += [(f"token{i}", 1 if i == 1 else 0), (f"critical{i}", 0), (f"idle{i}", 1), (f"busy{i}", 0)]
    trs = []
    for i in range(1, n + 1):
        nxt = i % n + 1
        trs += [move(f"enter{i}", [(f"token{i}", 1), (f"busy{i}", 1)], [(f"critical{i}", 1), (f"idle{i}", 1)]),
                move(f"leave{i}", [(f"critical{i}", 1)], [(f"token{nxt}", 1)]),
                move(f"pass{i}", [(f"token{i}", 1)], [(f"token{nxt}", 1)]),
                move(f"work{i}", [(f"idle{i}", 1)], [(f"busy{i}", 1)])]
    write(out, f"token_ring_{n}", places, trs)


def clients_servers(out, clients, servers):
    """Clients that each ask one of a few servers, one request at a time in
    the whole system: 4 places and 2 transitions per client and server pair
    but only about 2 * clients * servers + 1 reachable states."""
    places = [("lock", 1)]
    places += [(f"srv{s}", 1) for s in range(servers)]
    trs = []
    for c in range(clients):
        places += [(f"idle{c}", 1)]
        for s in range(servers):
            places += [(f"wait{c}_{s}", 0), (f"served{c}_{s}", 0)]
            trs += [move(f"ask{c}_{s}", [(f"idle{c}", 1), ("lock", 1)], [(f"wait{c}_{s}", 1)]),
                    move(f"take{c}_{s}", [(f"wait{c}_{s}", 1), (f"srv{s}", 1)], [(f"served{c}_{s}", 1)]),
                    move(f"done{c}_{s}", [(f"served{c}_{s}", 1)],
                         [(f"idle{c}", 1), (f"srv{s}", 1), ("lock", 1)])]
    write(out, f"clients_servers_{clients}_{servers}", places, trs)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for n in [4, 6] + list(range(5, 51, 5)) + [100, 200]:
        kanban(out, n)
    for n in (5, 10, 15, 20, 50, 100):
        fms(out, n)
    for n in (10, 100, 1000):
        philosophers(out, n)
        token_ring(out, n)
    clients_servers(out, 700, 2)


if __name__ == "__main__":
    main()
