"""The whole fit: read the runs, fit every limit, compare with the published regime limits, write the fit page and
then the new configuration; and the table the command prints."""

from .columns import read_columns
from .fitting import fit_limit
from .limits import COLUMNS, LIMITS, Settings
from .page import write_fit_page
from .regimes import compare, read_published
from .rewrite import rewritten_lines, write_configuration
from .texts import caught_text, note_text, percent_text, share_text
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


def fit_runs(directories, output, page, regime_folder):
    """Fits the limits to the runs in the directories; writes the fit page into the folder page and the new
    configuration to output. regime_folder: where the published regime limits are, or None. Returns the fits."""
    runs = read_runs(directories)
    columns = read_columns(runs.records, COLUMNS)
    fits = fit_all(columns, runs.configuration)
    settings = runs.configuration.settings
    published = read_published(regime_folder, settings.slat, settings.xlong) if regime_folder else None
    comparison = compare(columns, fits, published)
    write_fit_page(page, fits, runs.record_paths, published, comparison)
    write_configuration(output, rewritten_lines(runs.configuration, fits), runs.configuration.line_end)
    return fits


def summary_lines(fits):
    yield (f"{'row':>3} {'limit':<9} {'generic':>8} {'fitted':>8} {'newly':>7} {'false al.':>9} "
           f"{'suspect caught':>17} {'in sample':>10} {'out of smp':>10}  note")
    for fit in fits:
        decimals = fit.limit.decimals
        new = "" if fit.new is None else f"{fit.new:.{decimals}f}"
        yield (f"{fit.limit.row:3d} {fit.limit.name:<9} {fit.old:8.{decimals}f} {new:>8} {fit.newly:7d} "
               f"{percent_text(fit.false_alarms, 9)} {caught_text(fit):>17} {share_text(fit.in_sample, 10)} "
               f"{share_text(fit.out_of_sample, 10)}  {note_text(fit)}")
