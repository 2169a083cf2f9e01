"""The record columns the fits use, read on two cores.

Parsing the fixed-width fields is what takes the time, so half of the columns are parsed by a forked process that
leaves them in memory shared with this one, while this one parses the other half. Should the helper fail, this
process reads its half too, so that an error is reported as for a read on one core.
"""

import mmap
import os

import numpy as np


def read_columns(records, titles):
    """title -> values over the records (a RecordTable) for each of titles."""
    titles = list(titles)
    mine, helped = titles[::2], titles[1::2]
    count = len(records)
    shared = mmap.mmap(-1, max(1, 8 * count * len(helped)))
    helped_values = np.frombuffer(shared, dtype=np.float64, count=count * len(helped)).reshape(len(helped), count)
    helper = os.fork() if helped and count else -1
    if helper == 0:
        _child(records, helped, helped_values)
    records.load(mine)
    columns = {title: records[title] for title in mine}
    if helper > 0 and os.waitpid(helper, 0)[1] == 0:
        columns.update({title: helped_values[i].copy() for i, title in enumerate(helped)})
    else:
        records.load(helped)
        columns.update({title: records[title] for title in helped})
    return {title: columns[title] for title in titles}


def _child(records, titles, values):
    """In the forked process: parse the titles into the shared values, then leave without any clean-up of the
    parent's state."""
    status = 1
    try:
        records.load(titles)
        for i, title in enumerate(titles):
            values[i] = records[title]
        status = 0
    finally:
        os._exit(status)
