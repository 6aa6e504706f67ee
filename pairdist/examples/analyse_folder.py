#!/usr/bin/env python3
"""Analyses every curve in a folder with the pairdist Python module, prints Rg, I(0) and
Dmax of each, and draws the p(r) of all of them in one figure (pr.png in the folder, or
--figure PATH) when matplotlib is installed.

    python3 analyse_folder.py FOLDER [--pattern '*.dat'] [--jobs 4] [--figure pr.png]

Curves are analysed on --jobs threads of this process at once (the module releases the
GIL while it analyses). q in 1/Å, lengths in Å.
"""
import argparse
import concurrent.futures
import glob
import os
import sys

import pairdist


def analyse_file(path):
    try:
        q, i, sd = pairdist.read_curve(path)
    except ValueError as error:   # the reader's message names the file, line and reason
        return path, None, str(error)
    return path, pairdist.analyse(q, i, sd), ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--pattern", default="*.dat", help="curve files to analyse (default *.dat)")
    parser.add_argument("--jobs", type=int, default=4, help="curves analysed at once")
    parser.add_argument("--figure", help="where to draw p(r) (default FOLDER/pr.png)")
    args = parser.parse_args()

    files = sorted(glob.glob(os.path.join(args.folder, args.pattern)))
    if not files:
        sys.exit(f"no {args.pattern} in {args.folder}")
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(analyse_file, files))

    print(f"{'curve':40s} {'status':15s} {'Rg [Å]':>16s} {'I(0)':>20s} {'Dmax [Å]':>16s}")
    for path, result, error in results:
        name = os.path.basename(path)
        if result is None:
            print(f"{name:40s} {'read error':15s} {error}")
        elif result.status != "ok":
            print(f"{name:40s} {result.status:15s} {result.message}")
        else:
            print(f"{name:40s} {'ok':15s} {result.rg:8.3f} ± {result.rg_sd:<5.2g} "
                  f"{result.i0:10.4g} ± {result.i0_sd:<7.2g} {result.dmax:8.2f} ± {result.dmax_sd:<5.2g}")

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("matplotlib is not installed: no figure (apt-get install python3-matplotlib)")
        return
    figure, axes = plt.subplots(figsize=(7, 4.5))
    for path, result, _ in results:
        if result is not None and result.status == "ok":
            axes.errorbar(result.r, result.p / result.i0, yerr=result.p_sd / result.i0,
                          label=os.path.basename(path), capsize=0, linewidth=1)
    axes.set_xlabel("r [Å]")
    axes.set_ylabel("p(r) / I(0)")
    axes.legend(fontsize="small")
    target = args.figure or os.path.join(args.folder, "pr.png")
    figure.savefig(target, dpi=120, bbox_inches="tight")
    print(f"p(r) drawn in {target}")


if __name__ == "__main__":
    main()
