#!/usr/bin/env python3
"""Times whole steady-state runs of kelvor on the Kanban benchmark net.

Every run is `kelvor --net-file=examples/kanban_benchmark.andl --const=N=n
--steady-state --lin-solver=s --threads=k`; a row gives wall seconds, the
iterations of the steady-state solve and the peak resident memory.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run  # noqa: E402  (the timing helpers of the whole-process benchmark)

NET = os.path.join(run.ROOT, "examples", "kanban_benchmark.andl")
ITERATIONS_RE = re.compile(r"Iterations  (\d+)")
STATES_RE = re.compile(r"-> reachability set: #nodes \S+ \(\S+\) #states (\S+)")
SOLVERS = {"1": "Jacobi", "2": "pseudo Gauss-Seidel", "3": "Gauss-Seidel"}


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--kelvor", default=os.path.join(run.ROOT, "build", "kelvor"))
    ap.add_argument("--n", default="4,5", help="kanbans per cell, comma-separated")
    ap.add_argument("--solvers", default="1,2,3")
    ap.add_argument("--threads", default="1,2,4,8")
    ap.add_argument("--timeout", type=float, default=600)
    args = ap.parse_args()
    launcher = run.timed_launcher()
    print(f"{'N':>2} {'states':>10} {'solver':<20} {'threads':>7} {'seconds':>9} {'iterations':>10} {'peak MB':>8}")
    for n in args.n.split(","):
        for s in args.solvers.split(","):
            for k in args.threads.split(","):
                cmd = [args.kelvor, f"--net-file={NET}", f"--const=N={n}", "--steady-state", f"--lin-solver={s}",
                       f"--threads={k}"]
                result = run.run_once(cmd, os.environ.copy(), args.timeout, launcher)
                if result is None:
                    print(f"{n:>2} {'-':>10} {SOLVERS[s]:<20} {k:>7} {'timeout':>9}")
                    continue
                wall, peak, status, text = result
                its = ITERATIONS_RE.findall(text)
                states = STATES_RE.search(text)
                print(f"{n:>2} {states.group(1) if states else '-':>10} {SOLVERS[s]:<20} {k:>7} {wall:>9.2f} "
                      f"{its[-1] if its else '-':>10} {peak / 1024:>8.1f}" + ("" if status == 0 else f"  exit {status}"),
                      flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
