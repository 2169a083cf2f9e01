"""Command line of skyflag-plot: QC plots and an index page from the output files of a skyflag run."""

import argparse
import os
import sys

INSTALL_HINT = ("skyflag-plot needs matplotlib for the system Python (/usr/bin/python3): "
                "apt-get install python3-matplotlib")


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="skyflag-plot",
        description="Draw QC plots of a skyflag run: per day the shortwave and the longwave with their limits "
                    "and flags, for the whole run the ratio tests against the zenith angle and the flag counts. "
                    "Without files, reads the outputs in the current directory (skyflag.all, *.q*, skyflag.asc).")
    parser.add_argument("files", nargs="*", help="output files of a run (record files, skyflag.asc) or folders")
    parser.add_argument("-o", "--output", default="plots", help="folder for the PNG files and index.html "
                                                                "(default: plots)")
    return parser.parse_args(argv)


def main(argv=None):
    arguments = _arguments(argv)
    try:
        import matplotlib  # noqa: F401  (checked before anything draws)
        import numpy  # noqa: F401
    except ImportError:
        print(INSTALL_HINT, file=sys.stderr)
        return 1
    from .plots import draw_all
    from .sources import expand, load, outputs_in

    paths = expand(arguments.files) if arguments.files else outputs_in(".")
    outputs = load(paths)
    for path, reason in outputs.skipped:
        print(f"skyflag-plot: skipped {path}: {reason}", file=sys.stderr)
    if outputs.records is None and not outputs.summaries:
        print("skyflag-plot: no skyflag output files to plot (looked for skyflag.all, *.q*, skyflag.asc)",
              file=sys.stderr)
        return 2
    index = draw_all(outputs, arguments.output)
    print(f"Plots of {len(outputs.records or [])} records in {os.path.abspath(arguments.output)}")
    print(f"Open {os.path.abspath(index)}")
    return 0
