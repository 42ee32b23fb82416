#!/usr/bin/env python3
"""Times whole runs that write CSL formulas for MRMC on the Kanban net.

Every run is `kelvor --net-file=examples/kanban.andl --const=N=n
--csl-file=F --export-mrmc=D/m` with three formulas (an until over two
atoms, a time-bounded eventually with a probability bound and a
reward-bounded eventually); a row gives wall seconds, peak resident memory,
the states and the size of each file written.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run  # noqa: E402  (the timing helpers of the whole-process benchmark)

NET = os.path.join(run.ROOT, "examples", "kanban.andl")
FORMULAS = ("P=? [ 1<=Pm1<=2 U 1<=Pout4<=2 ];\n"
            "P>=0.5 [ F [0,2] Pout4>0 ];\n"
            "P{\"time\"}=? [ F [0,2][0,1] Pback1+Pback2>0 ];\n")
ENDINGS = (".tra", ".in", ".lab", ".txt", ".rew", ".sh")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--kelvor", default=os.path.join(run.ROOT, "build", "kelvor"))
    ap.add_argument("--n", default="4", help="kanbans per cell, comma-separated")
    ap.add_argument("--timeout", type=float, default=600)
    args = ap.parse_args()
    launcher = run.timed_launcher()
    print(f"{'N':>2} {'states':>10} {'seconds':>9} {'peak MB':>8}  " + " ".join(f"{e + ' KB':>10}" for e in ENDINGS))
    for n in args.n.split(","):
        with tempfile.TemporaryDirectory(prefix="kelvor-mrmc-") as d:
            csl = os.path.join(d, "f.csl")
            with open(csl, "w") as f:
                f.write(FORMULAS)
            base = os.path.join(d, "m")
            cmd = [args.kelvor, f"--net-file={NET}", f"--const=N={n}", f"--csl-file={csl}", f"--export-mrmc={base}"]
            result = run.run_once(cmd, os.environ.copy(), args.timeout, launcher)
            if result is None:
                print(f"{n:>2} {'-':>10} {'timeout':>9}")
                continue
            wall, peak, status, text = result
            states = run.STATES_RE.search(text)
            sizes = [os.path.getsize(base + e) / 1024 if os.path.exists(base + e) else float("nan") for e in ENDINGS]
            print(f"{n:>2} {states.group(1) if states else '-':>10} {wall:>9.2f} {peak / 1024:>8.1f}  "
                  + " ".join(f"{s:>10.1f}" for s in sizes) + ("" if status == 0 else f"  exit {status}"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
