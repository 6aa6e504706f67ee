#!/usr/bin/env python3
"""Data-range benchmark: runs pairdist with no options (automatic qmin) and with every point
kept (--qmin 0.0001) on the cases of aggregate_cases.py and prints, per case, the single
particle's truth, both results and their errors, the points left out and whether the warning
names aggregation.

usage: data_range.py BINARY CASES_DIR [JOBS]"""
import json, os, subprocess, sys


def run(binary, cases_dir, out, extra, jobs):
    files = sorted(os.path.join(cases_dir, f) for f in os.listdir(cases_dir) if f.endswith(".dat"))
    subprocess.run([binary, "-j", str(jobs), "--no-figures", "--out", out] + extra + files,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    rows = {}
    for row in json.load(open(os.path.join(out, "summary.json")))["curves"]:
        name = os.path.basename(row["file"])[:-4]
        res = json.load(open(os.path.join(row["folder"], "results.json")))
        rows[name] = (row, res)
    return rows


def pct(value, truth):
    return 100.0 * (value - truth) / truth if value is not None else float("nan")


def main():
    binary, cases_dir = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    cases = json.load(open(os.path.join(cases_dir, "cases.json")))
    auto = run(binary, cases_dir, os.path.join(cases_dir, "out-auto"), [], jobs)
    kept = run(binary, cases_dir, os.path.join(cases_dir, "out-all"), ["--qmin", "0.0001"], jobs)
    print("| case | agg | Rg err % all / auto | I(0) err % all / auto | Dmax err % all / auto "
          "| left out | qmin auto | warning |")
    print("|---|---|---|---|---|---|---|---|")
    ok_agg = [0, 0]
    for c in cases:
        a_row, a_res = auto[c["name"]]
        k_row, _ = kept[c["name"]]
        def err(row, key, truth):
            v = row[key]["value"]
            return pct(v, truth)
        ra, ia, da = (err(a_row, "rg", c["Rg"]), err(a_row, "i0", c["I0"]),
                      err(a_row, "dmax", c["Dmax"]))
        rk, ik, dk = (err(k_row, "rg", c["Rg"]), err(k_row, "i0", c["I0"]),
                      err(k_row, "dmax", c["Dmax"]))
        rng = a_res.get("data_range", {})
        warned = any("aggregation" in w for w in a_row["warnings"])
        if c["aggregated"]:
            ok_agg[1] += 1
            if abs(ra) <= 2 and abs(ia) <= 3 and abs(da) <= 15 and warned:
                ok_agg[0] += 1
        print("| %s | %s | %+.1f / %+.1f | %+.1f / %+.1f | %+.1f / %+.1f | %s | %s | %s |" % (
            c["name"], "yes" if c["aggregated"] else "no", rk, ra, ik, ia, dk, da,
            rng.get("low_q_left_out", "-"), "%.4g" % rng["qmin"] if "qmin" in rng else "-",
            "aggregation" if warned else ""))
    print("\naggregated cases within Rg 2 %%, I(0) 3 %%, Dmax 15 %% and warned: %d of %d" %
          tuple(ok_agg))


if __name__ == "__main__":
    main()
