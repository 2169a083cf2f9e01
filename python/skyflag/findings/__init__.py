"""Findings: the flags of a run turned into the episodes a person investigates, each with its evidence and its most
likely cause, ranked by what matters::

    import skyflag
    table = skyflag.findings(result, settings)          # a skyflag.qc result (short or long)
    table = skyflag.findings.of_run("station")          # a finished run: its working directory, or record files
    verdicts = skyflag.findings.read_review("station")  # the scientist's verdicts of findings-review.csv

A finding is a run of minutes in which one test fails: a quantity's limit tests (physically possible, extremely
rare, configurable), one test between quantities, the tracker test or a pyrgeometer temperature test; minutes at
most BRIDGE (10) apart are one run (see episodes). Patterns over many days (a clock that is off, a component that
drifts, an obstacle in the sun's path) and outages are findings too. Each has a cause from CAUSES chosen by a
documented rule on the data, with the evidence that chose it. The columns are COLUMNS (see table).

skyflag.findings is this module, and calling it calls findings()."""

import sys
import types

from .causes import CAUSES
from .review import REVIEW_FILE, ReviewError, read_review
from .table import COLUMNS, FINDINGS_FILE, frame

__all__ = ["CAUSES", "COLUMNS", "FINDINGS_FILE", "REVIEW_FILE", "ReviewError", "findings", "of_run", "read_review"]


def findings(result, settings=None, review=None):
    """The findings of a skyflag.qc result: the episodes, patterns over days and outages its flags show, each with
    its most likely cause and the evidence that chose it, ranked (daytime faults first, night offsets last).

    Args:
        result (pandas.DataFrame): a skyflag.qc result, short or long, or a frame of skyflag.read_records.
        settings (skyflag.Settings): the settings of the QC, for the site. Without them the days of the report's
            pages are UTC days and the rule of shading, which needs the sun's azimuth, is not applied.
        review (str): a review file findings-review.csv (or its folder) whose verdicts the findings keep.

    Returns:
        pandas.DataFrame: one row per finding in ranked order, with the columns COLUMNS (first and last as UTC
        timestamps); no rows where nothing failed.

    Raises:
        ReviewError: a review file that cannot be read, naming its line.

    Example:
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> result = skyflag.qc(skyflag.read_data(settings, "alamosa/data/slv16001.dat"), settings)
        >>> table = skyflag.findings(result, settings)
        >>> table.loc[0, ["quantity", "minutes", "sun", "severity", "cause"]].tolist()
        ['GSW', 20, 'twilight', 1, 'night-offset']
    """
    from .minutes import Minutes
    from .survey import Survey
    survey = Survey(settings)
    survey.add(Minutes.of_result(result, settings))
    return frame(survey.findings(), settings, read_review(review) if review else [])


def of_run(paths, config=None, review=None):
    """The findings of a finished run, read a month at a time, so that memory does not grow with the run: the
    records its last run wrote, as skyflag-findings reads them.

    Args:
        paths (str or list): the run's working directory (the outputs its last run wrote, the verdicts of its
            findings-review.csv), or record files of it.
        config (str): the run's configuration (default: skyflag.cnf of the working directory, or beside the first
            record file).
        review (str): a review file (default: the working directory's findings-review.csv, where there is one).

    Returns:
        pandas.DataFrame: one row per finding in ranked order, as findings() gives them.

    Raises:
        skyflag.findings.run_input.RunInputError: a run that cannot be read (no records, a damaged record file), the
            message naming the file.
        ReviewError: a review file that cannot be read, naming its line.

    Example:
        >>> table = skyflag.findings.of_run("alamosa")
        >>> table.loc[0, ["first", "last", "page"]].tolist()
        [Timestamp('2016-01-01 00:12:00+0000', tz='UTC'), Timestamp('2016-01-01 00:39:00+0000', tz='UTC'), 'plots/day-20151231.html']
    """
    from .run_input import read_run
    from .survey import Survey
    run = read_run(paths, config)
    survey = Survey(run.settings)
    for span in run.spans():
        survey.add(span)
    return frame(survey.findings(), run.settings, read_review(review or run.folder))


class _CallableModule(types.ModuleType):
    """skyflag.findings(result) calls findings(): the package and the function share the name."""

    def __call__(self, result, settings=None, review=None):
        return findings(result, settings, review)


sys.modules[__name__].__class__ = _CallableModule
