#!/usr/bin/env python3
"""Times whole kelvor runs on a fixed list of nets and summarises what the
decision-diagram package reports at the end of each run.

Every net is timed as `kelvor --net-file=F --place-order=1` (the reachability
set and the default checks; --place-order picks another order or, with
"none", the program's default); a row gives wall seconds, peak resident memory,
states and nodes of the reachability set. --net adds nets of one's own, such
as a contest model. With --stats each net runs once more
with --mcc-mode, which prints the package statistics: the mean chain length of
a unique-table lookup and the cache hit rates (that run also counts the state
transitions, so it is not timed).
"""
import argparse
import os
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "examples", "philosophers3.andl")
GEN_NETS = os.path.join(ROOT, "bench", "reach", "gen_nets.py")

# (name, path relative to the nets directory or None for the example, 1-safe)
NETS = [("philosophers3", None, True)]
NETS += [(f"kanban_{n}", f"kanban_{n}.andl", False) for n in (20, 50, 100, 200)]
NETS += [(f"fms_{n}", f"fms_{n}.andl", False) for n in (20, 50, 100)]
NETS += [("philosophers_1000", "philosophers_1000.andl", True),
         ("token_ring_1000", "token_ring_1000.andl", True),
         ("clients_servers_700_2", "clients_servers_700_2.andl", True)]

KANBAN = os.path.join(ROOT, "examples", "kanban.andl")
CSL_FORMULAS = [("S", "S=? [ Pm1>0 ];"), ("F10", "P=? [ F [0,10] Pback4>0 ];")]
# (name, net, extra arguments, formula text or None)
RUNS = [(name, rel, safe, [], None) for name, rel, safe in NETS]
RUNS += [(f"csl_kanban{n}_{tag}_t{t}", KANBAN, False, [f"--const=N={n}", f"--threads={t}"], text)
         for n in (4, 5) for tag, text in CSL_FORMULAS for t in (1, 8)]

CACHES = [("fire ops", "fire"), ("basic ops", "basic"), ("unary ops", "unary"),
          ("abstract ops", "abstr"), ("state nr", "stnr"), ("max state", "maxst")]
CACHE_RE = re.compile(r"^(%s) cache: hits/miss/sum: (\d+) (\d+) (\d+)\s*$"
                      % "|".join(re.escape(c) for c, _ in CACHES), re.M)
NODES_RE = re.compile(r"-> reachability set: #nodes (\S+)")
STATES_RE = re.compile(r"-> reachability set: #nodes \S+ \(\S+\) #states (\S+)")
BUCKET_RE = re.compile(r"^(>= 10|\d+) (\d+)\s*$")
TIME = "/usr/bin/time"


def timed_launcher():
    """The wrapper a run starts under, or None when the tools are missing."""
    killer = shutil.which("timeout")
    if os.access(TIME, os.X_OK) and killer:
        return TIME, killer
    return None


def run_once(cmd, env, timeout, launcher):
    """Returns (wall seconds, peak KB, exit status, output) or None on timeout."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        if launcher:
            result = run_under_time(cmd, env, timeout, launcher, out, err)
        else:
            result = run_direct(cmd, env, timeout, out, err)
        if result is None:
            return None
        out.seek(0)
        err.seek(0)
        text = out.read().decode(errors="replace") + "\n" + err.read().decode(errors="replace")
        return result + (text,)


def run_under_time(cmd, env, timeout, launcher, out, err):
    # time forks kelvor from its own small image, so the peak it reports is
    # kelvor's alone; a direct child of Python would inherit Python's peak.
    # timeout is the parent that kills, so the kill cannot hit a reused pid.
    with tempfile.NamedTemporaryFile(mode="r", suffix=".time") as stats:
        limit = f"{timeout:g}"
        full = [launcher[0], "-f", "%e %M", "-o", stats.name,
                launcher[1], "--foreground", "-s", "KILL", limit] + cmd
        try:
            proc = subprocess.run(full, stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env,
                                  timeout=timeout + 60)
        except subprocess.TimeoutExpired:
            return None
        fields = stats.read().split()
    wall, peak = (float(fields[-2]), int(fields[-1])) if len(fields) >= 2 else (0.0, 0)
    if proc.returncode == 137 and wall >= timeout - 0.05:
        return None
    return wall, peak, proc.returncode


def run_direct(cmd, env, timeout, out, err):
    # Fallback: the peak also covers the interpreter image the child started
    # from (about 15 MB), so small runs read high.
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=out, stderr=err, stdin=subprocess.DEVNULL, env=env)
    # A pidfd keeps the kill race-free: the pid is not reused before we reap it.
    pidfd = os.pidfd_open(proc.pid)
    try:
        poller = select.poll()
        poller.register(pidfd, select.POLLIN)
        exited = poller.poll(max(0, int(timeout * 1000)))
        if not exited:
            signal.pidfd_send_signal(pidfd, signal.SIGKILL)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.monotonic() - start
    finally:
        os.close(pidfd)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if not exited:
        return None
    return wall, usage.ru_maxrss, proc.returncode


def parse_histogram(text):
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("uniqueHash elements"):
            buckets = []
            for follow in lines[i + 1:]:
                m = BUCKET_RE.match(follow)
                if not m:
                    break
                buckets.append((10 if m.group(1) == ">= 10" else int(m.group(1)), int(m.group(2))))
            return buckets
    return []


def mean_chain(buckets):
    # A stored node sits in a chain of length L, so chains are weighted by L.
    weight = sum(l * c for l, c in buckets if l >= 1)
    if weight == 0:
        return "-"
    value = sum(l * l * c for l, c in buckets if l >= 1) / weight
    open_ended = any(l == 10 and c for l, c in buckets)
    return (">=" if open_ended else "") + f"{value:.3f}"


def summarise(text):
    states = STATES_RE.search(text)
    nodes = NODES_RE.search(text)
    rates = []
    short = dict(CACHES)
    for m in CACHE_RE.finditer(text):
        hits, misses = int(m.group(2)), int(m.group(3))
        if int(m.group(4)) == 0 or hits + misses == 0:
            continue
        rates.append(f"{short[m.group(1)]} {100.0 * hits / (hits + misses):.1f}%")
    buckets = parse_histogram(text)
    hist = " ".join(f"{'>=10' if l == 10 else l}:{c}" for l, c in buckets if c)
    return {"states": states.group(1) if states else "?",
            "nodes": nodes.group(1) if nodes else "?",
            "chain": mean_chain(buckets) if buckets else "?",
            "rates": "  ".join(rates),
            "hist": hist}


ROW = "{:<22} {:>9} {:>9} {:>14} {:>10} {:>8}  {}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kelvor", default=os.path.join(ROOT, "build", "kelvor"))
    ap.add_argument("--nets", help="directory for the generated nets (default: a temporary one)")
    ap.add_argument("--timeout", type=float, default=120.0, help="seconds per run")
    ap.add_argument("--only", help="run only nets whose name contains this (a name equal to it wins)")
    ap.add_argument("--bdd", action="store_true",
                    help="set WITH_BDD=1 and run only the 1-safe nets")
    ap.add_argument("--repeat", type=int, default=1, help="runs per net; the median wall time is shown")
    ap.add_argument("--stats", action="store_true",
                    help="one more run per net with --mcc-mode for the chain lengths and hit rates")
    ap.add_argument("--place-order", default="1",
                    help="the place order of every run (default 1, the plain order); none: the program's default")
    ap.add_argument("--net", action="append", default=[], metavar="FILE",
                    help="one more net to time (any format the program reads); may be repeated")
    args = ap.parse_args()

    kelvor = os.path.abspath(args.kelvor)
    if not (os.path.isfile(kelvor) and os.access(kelvor, os.X_OK)):
        sys.exit(f"kelvor binary not found: {kelvor}")

    env = dict(os.environ)
    if args.bdd:
        env["WITH_BDD"] = "1"
    else:
        # An inherited WITH_BDD would silently switch the package.
        env.pop("WITH_BDD", None)

    # Nets of one's own are taken as they come; the program refuses those
    # that do not suit the variant.
    own = [(os.path.basename(os.path.dirname(f)) if os.path.basename(f) == "model.pnml"
            else os.path.splitext(os.path.basename(f))[0], os.path.abspath(f), True, [], None) for f in args.net]
    selected = [r for r in RUNS if r[2] or not args.bdd]
    if args.bdd:
        selected = [r for r in selected if r[4] is None]
    selected += own
    if args.only:
        # Exact names win so that kanban_20 does not also pull in kanban_200.
        exact = [n for n in selected if n[0] == args.only]
        selected = exact or [n for n in selected if args.only in n[0]]
    tmp = None
    nets_dir = args.nets
    if any(rel and not os.path.isabs(rel) for _, rel, _, _, _ in selected):
        if nets_dir is None:
            tmp = tempfile.TemporaryDirectory(prefix="kelvor-nets-")
            nets_dir = tmp.name
        gen = subprocess.run([sys.executable, GEN_NETS, nets_dir])
        if gen.returncode != 0:
            print(f"gen_nets.py failed with status {gen.returncode}", file=sys.stderr)

    work = tempfile.TemporaryDirectory(prefix="kelvor-csl-")
    launcher = timed_launcher()
    print(f"kelvor: {kelvor}{'  (WITH_BDD=1)' if args.bdd else ''}  repeat: {max(1, args.repeat)}"
          f"  place order: {args.place_order}"
          + ("" if launcher else "  (no /usr/bin/time or timeout: peak includes ~15 MB of launcher)"))
    print(ROW.format("net", "wall s", "peak MB", "states", "nodes", "chain", "hit rates"), flush=True)
    try:
        for name, rel, _, extra, formula in selected:
            path = EXAMPLE if rel is None else os.path.join(nets_dir or "", rel)
            if not os.path.isfile(path):
                print(ROW.format(name, "missing", "", "", "", "", ""), flush=True)
                continue
            cmd = [kelvor, f"--net-file={path}"]
            if args.place_order != "none":
                cmd.append(f"--place-order={args.place_order}")
            cmd += extra
            if formula is not None:
                csl = os.path.join(work.name, name + ".csl")
                with open(csl, "w") as f:
                    f.write(formula + "\n")
                cmd.append(f"--csl-file={csl}")
            walls, peak, last = [], 0, None
            for _ in range(max(1, args.repeat)):
                last = run_once(cmd, env, args.timeout, launcher)
                if last is None or last[2] != 0:
                    break
                walls.append(last[0])
                peak = max(peak, last[1])
            if last is None:
                print(ROW.format(name, "timeout", "", "", "", "", f"(after {args.timeout:g} s)"), flush=True)
                continue
            if last[2] != 0:
                print(ROW.format(name, "failed", f"{last[1] / 1024:.1f}", "", "", "", f"(status {last[2]})"),
                      flush=True)
                continue
            s = summarise(last[3])
            if args.stats:
                more = run_once(cmd + ["--mcc-mode"], env, args.timeout, launcher)
                if more is not None and more[2] == 0:
                    t = summarise(more[3])
                    s.update(chain=t["chain"], rates=t["rates"], hist=t["hist"])
                else:
                    s.update(chain="?", rates="(statistics run did not finish)")
            print(ROW.format(name, f"{statistics.median(walls):.2f}", f"{peak / 1024:.1f}",
                             s["states"], s["nodes"], s["chain"], s["rates"]))
            if s["hist"]:
                print(f"{'':<22} chains: {s['hist']}")
            sys.stdout.flush()
    finally:
        work.cleanup()
        if tmp is not None:
            tmp.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
