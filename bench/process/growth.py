#!/usr/bin/env python3
"""Times whole runs whose input grows fourfold, to see how their cost grows.

Three cases, each at two sizes (the second four times the first):
- apnn_arcs: an APNN net of two places and one transition whose one arc is
  copied n times (`--net-file=F`, the default place order);
- mrmc_eqv: the MRMC export of `P=? [ F [0,1] [a <-> b <-> ...] ]`, a chain
  of n equivalences of the two atoms of `tests/e2e/fixtures/onoff.andl`
  (`--csl-file`, `--export-mrmc`);
- appr_stop: the approximative analysis of that net up to `--sim-stop=n`.

A row gives wall seconds, peak resident MB, the size of what the run wrote
(the MRMC formula file) and, for the larger size, the ratio of its seconds
to those of the smaller one: at most 4 when the cost grows linearly.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run  # noqa: E402  (the timing helpers of the whole-process benchmark)

ONOFF = os.path.join(run.ROOT, "tests", "e2e", "fixtures", "onoff.andl")


def apnn_arcs(d, n):
    net = os.path.join(d, "arcs.apnn")
    with open(net, "w") as f:
        f.write("\\beginnet{arcs}\n\\place{P_0}{\\name{p} \\init{1}}\n\\place{P_1}{\\name{q}}\n"
                "\\transition{T_0}{\\name{a} \\function{1}}\n")
        for i in range(n):
            f.write(f"\\arc{{A_{i}}}{{\\from{{P_0}} \\to{{T_0}} \\weight{{1}}}}\n")
        f.write("\\endnet\n")
    return [f"--net-file={net}"], None


def mrmc_eqv(d, n):
    csl = os.path.join(d, "f.csl")
    atoms = " <-> ".join("ON>0" if i % 2 == 0 else "OFF>0" for i in range(n))
    with open(csl, "w") as f:
        f.write(f"P=? [ F [0,1] [{atoms}] ];\n")
    base = os.path.join(d, "m")
    return [f"--net-file={ONOFF}", f"--csl-file={csl}", f"--export-mrmc={base}"], base + ".in"


def appr_stop(d, n):
    return [f"--net-file={ONOFF}", "--approximative", f"--sim-stop={n}"], None


CASES = [("apnn_arcs", apnn_arcs, (10000, 40000)),
         ("mrmc_eqv", mrmc_eqv, (5, 20)),
         ("appr_stop", appr_stop, (30000, 120000))]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--kelvor", default=os.path.join(run.ROOT, "build", "kelvor"))
    ap.add_argument("--timeout", type=float, default=600)
    ap.add_argument("--only", help="one case by name")
    ap.add_argument("--sizes", help="the two sizes, comma-separated, instead of the case's own")
    args = ap.parse_args()
    launcher = run.timed_launcher()
    print(f"{'case':<10} {'n':>8} {'seconds':>9} {'peak MB':>8} {'written KB':>11} {'x smaller':>9}")
    for name, make, sizes in CASES:
        if args.only and args.only != name:
            continue
        if args.sizes:
            sizes = tuple(int(s) for s in args.sizes.split(","))
        first = None
        for n in sizes:
            with tempfile.TemporaryDirectory(prefix="kelvor-growth-") as d:
                extra, written = make(d, n)
                result = run.run_once([args.kelvor] + extra, os.environ.copy(), args.timeout, launcher)
                if result is None:
                    print(f"{name:<10} {n:>8} {'timeout':>9}", flush=True)
                    first = None
                    continue
                wall, peak, status, _ = result
                size = os.path.getsize(written) / 1024 if written and os.path.exists(written) else float("nan")
                ratio = f"{wall / first:>9.1f}" if first else f"{'':>9}"
                first = first or max(wall, 1e-3)
                print(f"{name:<10} {n:>8} {wall:>9.2f} {peak / 1024:>8.1f} {size:>11.1f} {ratio}"
                      + ("" if status == 0 else f"  exit {status}"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
