"""Findings: the flags of a run turned into the episodes a person investigates, each with its evidence and its most
likely cause, ranked by what matters.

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
    """The findings of a skyflag.qc result (short or long; or a frame of skyflag.read_records) as a DataFrame of
    COLUMNS, ranked. settings: the skyflag.Settings of the QC, for the site: without them the days of the pages are
    UTC days and the rule of shading, which needs the sun's azimuth, is not applied. review: a review file whose
    verdicts the findings keep (see review)."""
    from .minutes import Minutes
    from .survey import Survey
    survey = Survey(settings)
    survey.add(Minutes.of_result(result, settings))
    return frame(survey.findings(), settings, read_review(review) if review else [])


def of_run(paths, config=None, review=None):
    """The findings of a finished run, read a month at a time: paths is its working directory (the outputs its last
    run wrote, the verdicts of its findings-review.csv) or record files of it; config the run's configuration
    (default: skyflag.cnf of the working directory, or beside the first file); review a review file (default: the
    working directory's). Raises run_input.RunInputError, ReviewError."""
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
