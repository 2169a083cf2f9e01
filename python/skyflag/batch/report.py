"""The combined results of a batch: network.csv with the summary rows of every working directory, and failed.txt
with every directory whose run (or plots) did not end with 0."""

import csv
from dataclasses import dataclass
from pathlib import Path

from ..summary import SUMMARY_FILE, SummaryError, read_names, read_text

NETWORK = "network.csv"
FAILED = "failed.txt"


@dataclass(frozen=True)
class Failure:
    directory: str
    what: str  # "exit 2", "not finished", "plots exit 1", "summary unreadable"
    message: str  # the last line of the standard error, or what is wrong

    def line(self):
        return f"{self.directory}\t{self.what}\t{self.message}\n"


def write_network(path, outcomes):
    """Writes network.csv and returns the failures of summaries that could not be read. The counter columns are
    named by the first summary's header line. Each directory gives one row per row of its skyflag.asc, or a single
    row without date and counters when its run did not finish or left no row; every row ends with the exit status
    of the run (empty when it did not finish) and the host it ran on (empty: the machine that started the batch).
    One directory's summary is in memory at a time."""
    finished = [directory for directory, outcome in outcomes.items() if outcome.status is not None]
    names = next(filter(None, (read_names(Path(d) / SUMMARY_FILE) for d in finished)), ())
    no_row = [("",) * (1 + len(names))]
    failures = []
    with open(path, "w", newline="", encoding="utf-8") as stream:
        table = csv.writer(stream, lineterminator="\n")
        table.writerow(["directory", "date", *names, "exit_status", "host"])
        for directory, outcome in outcomes.items():
            rows = ()
            if outcome.status is not None:
                try:
                    summary = read_text(Path(directory) / SUMMARY_FILE)
                    if summary.names != names:
                        raise SummaryError(f"{directory}/skyflag.asc: its counters differ from those of the others")
                    rows = summary.rows
                except FileNotFoundError:
                    pass
                except (OSError, SummaryError) as error:
                    failures.append(Failure(str(directory), "summary unreadable", str(error)))
            status = "" if outcome.status is None else str(outcome.status)
            table.writerows([str(directory), *fields, status, outcome.host] for fields in rows or no_row)
    return failures


def write_reports(folder, outcomes, other_failures=()):
    """Writes network.csv and failed.txt into the folder and returns every failure."""
    summary_failures = write_network(folder / NETWORK, outcomes)
    failures = [Failure(str(directory), outcome.what, outcome.message)
                for directory, outcome in outcomes.items() if not outcome.succeeded]
    failures += summary_failures + list(other_failures)
    with open(folder / FAILED, "w", encoding="utf-8") as stream:
        stream.writelines(failure.line() for failure in failures)
    return failures
