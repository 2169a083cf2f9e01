"""The combined results of a batch: network.csv with the summary rows of every working directory, and failed.txt
with every directory whose run (or plots) did not end with 0."""

import csv
from dataclasses import dataclass

from .summary import SummaryError, read_summary

NETWORK = "network.csv"
FAILED = "failed.txt"


@dataclass(frozen=True)
class Failure:
    directory: str
    what: str  # "exit 2", "signal 15", "not finished", "plots exit 1", "summary unreadable"
    message: str  # the last line of the standard error, or what is wrong

    def line(self):
        return f"{self.directory}\t{self.what}\t{self.message}\n"


def failures_of_runs(outcomes):
    return [Failure(str(directory), outcome.what, outcome.message)
            for directory, outcome in outcomes.items() if not outcome.succeeded]


def network_rows(outcomes):
    """The header and the rows of network.csv, and the failures of summaries that could not be read. Each
    directory gives one row per row of its skyflag.asc, or a single row without date and counters when its run did
    not finish or left no row; every row ends with the exit status of the run (empty when it did not finish)."""
    names, gathered, failures = (), [], []
    for directory, outcome in outcomes.items():
        summary_rows = ()
        if outcome.status is not None:
            try:
                summary = read_summary(directory)
                if names and summary.names != names:
                    raise SummaryError(f"{directory}/skyflag.asc: its counters differ from those of the others")
                names, summary_rows = summary.names, summary.rows
            except FileNotFoundError:
                pass
            except (OSError, SummaryError) as error:
                failures.append(Failure(str(directory), "summary unreadable", str(error)))
        gathered.append((str(directory), summary_rows, "" if outcome.status is None else str(outcome.status)))
    no_row = [("",) * (1 + len(names))]
    rows = [[directory, *fields, status] for directory, summary_rows, status in gathered
            for fields in summary_rows or no_row]
    return ["directory", "date", *names, "exit_status"], rows, failures


def write_reports(folder, outcomes, other_failures=()):
    """Writes network.csv and failed.txt into the folder and returns every failure."""
    header, rows, failures = network_rows(outcomes)
    with open(folder / NETWORK, "w", newline="", encoding="utf-8") as stream:
        table = csv.writer(stream, lineterminator="\n")
        table.writerow(header)
        table.writerows(rows)
    failures = failures_of_runs(outcomes) + failures + list(other_failures)
    with open(folder / FAILED, "w", encoding="utf-8") as stream:
        stream.writelines(failure.line() for failure in failures)
    return failures
