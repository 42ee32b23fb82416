#!/usr/bin/env python3
"""Times the CTL examinations of the contest models as one whole run.

Every model folder of the contest collection (default: ../shared/mcc beside
the repository) that holds CTLCardinality.xml or CTLFireability.xml is run as
`kelvor --net-file=M/model.pnml --mcc-file=M/<file>` (the program's defaults
otherwise), one run after the other, each under a time limit. A row gives
the wall and CPU seconds of a run (CPU time suffers less from a loaded
machine) and how many properties it answered (a TRUE or FALSE result line);
the last lines sum the seconds and answers of all runs and of the runs that
ended before their limit. Without the folder the benchmark says so and ends
with status 0.
"""
import argparse
import os
import re
import resource
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_MCC = os.path.join(os.path.dirname(ROOT), "shared", "mcc")
EXAMS = [("CTLC", "CTLCardinality.xml"), ("CTLF", "CTLFireability.xml")]
ANSWER = re.compile(r"^FORMULA \S+ (TRUE|FALSE) ", re.M)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_once(cmd, env, timeout):
    """Returns (wall seconds, CPU seconds, answers, finished)."""
    cpu = children_cpu()
    start = time.monotonic()
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                           env=env, timeout=timeout)
        out, finished = p.stdout, p.returncode == 0
    except subprocess.TimeoutExpired as e:
        out, finished = e.stdout or b"", False
    wall = time.monotonic() - start
    # subprocess has waited for the run, also after killing it.
    return wall, children_cpu() - cpu, len(ANSWER.findall(out.decode("utf-8", "replace"))), finished


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kelvor", default=os.path.join(ROOT, "build", "kelvor"))
    ap.add_argument("--mcc", default=DEFAULT_MCC, help="the folder of contest models")
    ap.add_argument("--timeout", type=float, default=300.0, help="seconds per run")
    ap.add_argument("--repeat", type=int, default=1, help="runs per model and file; the median times count")
    ap.add_argument("--only", help="run only models whose name contains this")
    args = ap.parse_args()

    if not os.path.isdir(args.mcc):
        print(f"no contest models at {args.mcc}: nothing to time")
        return 0
    kelvor = os.path.abspath(args.kelvor)
    if not (os.path.isfile(kelvor) and os.access(kelvor, os.X_OK)):
        sys.exit(f"kelvor binary not found: {kelvor}")
    env = dict(os.environ)
    env.pop("WITH_BDD", None)  # an inherited one would switch the package

    runs = []
    for name in sorted(os.listdir(args.mcc)):
        folder = os.path.join(args.mcc, name)
        model = os.path.join(folder, "model.pnml")
        if not os.path.isfile(model) or (args.only and args.only not in name):
            continue
        for exam, file in EXAMS:
            properties = os.path.join(folder, file)
            if os.path.isfile(properties):
                runs.append((name, exam, [kelvor, "--net-file=" + model, "--mcc-file=" + properties]))
    if not runs:
        print(f"no CTL property files under {args.mcc}: nothing to time")
        return 0

    row = "{:<30} {:<5} {:>9} {:>9} {:>8}  {}"
    print(row.format("model", "exam", "wall s", "cpu s", "answers", ""))
    sums = {"all": [0.0, 0.0, 0], "ended": [0.0, 0.0, 0]}
    for name, exam, cmd in runs:
        results = [run_once(cmd, env, args.timeout) for _ in range(max(1, args.repeat))]
        wall = statistics.median(r[0] for r in results)
        cpu = statistics.median(r[1] for r in results)
        answers = results[-1][2]
        finished = all(r[3] for r in results)
        for key in ("all", "ended") if finished else ("all",):
            sums[key][0] += wall
            sums[key][1] += cpu
            sums[key][2] += answers
        print(row.format(name, exam, f"{wall:.2f}", f"{cpu:.2f}", answers, "" if finished else "(limit reached)"),
              flush=True)
    wall, cpu, answers = sums["all"]
    print(f"total: {wall:.2f} s wall, {cpu:.2f} s cpu, {answers} answers in {len(runs)} runs")
    wall, cpu, answers = sums["ended"]
    print(f"runs that ended: {wall:.2f} s wall, {cpu:.2f} s cpu, {answers} answers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
