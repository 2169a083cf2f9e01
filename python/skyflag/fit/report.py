"""The whole fit: read the runs, fit every limit, write the fit page and then the new configuration."""

import math

from .columns import read_columns
from .fitting import fit_limit
from .limits import COLUMNS, LIMITS, Settings
from .page import write_fit_page
from .rewrite import rewritten_lines, write_configuration
from .workdirs import read_runs


def fit_all(columns, configuration):
    """The fit of every configurable limit over the records (a mapping of record columns)."""
    settings = Settings.of(configuration)
    fits = []
    for limit in LIMITS:  # rows 5 to 8 first: their fitted values decide which records the later rows see
        fits.append(fit_limit(limit, columns, settings, configuration))
        if fits[-1].new is not None:
            settings = settings.with_limit(limit.row, fits[-1].new)
    return fits


def fit_runs(directories, share, output, page):
    """Fits the limits to the runs in the directories; writes the fit page into the folder page and the new
    configuration to output. Returns the fits."""
    runs = read_runs(directories)
    columns = read_columns(runs.records, COLUMNS)
    fits = fit_all(columns, runs.configuration, share)
    write_fit_page(page, fits, share, runs.record_paths)
    write_configuration(output, rewritten_lines(runs.configuration, fits, share), runs.configuration.line_end)
    return fits


def _share(value):
    return "         -" if not math.isfinite(value) else f"{100 * value:9.3f}%"


def summary_lines(fits, share):
    yield (f"{'row':>3} {'limit':<9} {'old':>9} {'new':>9} {'as run':>10} {'new':>10} {'out of smp':>10} "
           f"{'records':>8}  note (1 - Q = {100 * (1 - share):.3f}%)")
    for fit in fits:
        decimals = fit.limit.decimals
        new = "" if fit.new is None else f"{fit.new:.{decimals}f}"
        note = fit.reason + (" out-of-sample share far from 1 - Q" if fit.far else "")
        yield (f"{fit.limit.row:3d} {fit.limit.name:<9} {fit.old:9.{decimals}f} {new:>9} {_share(fit.share_as_run)} "
               f"{_share(fit.share_new)} {_share(fit.out_of_sample)} {fit.count:8d}  {note}")
