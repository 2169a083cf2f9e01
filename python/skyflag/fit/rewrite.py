"""The configuration with the fitted values written in, every other line as it was.

A limit row whose values stand on one line gets its new values in the places of the old ones (the comment keeps
its column where the blanks before it allow) and a note of the fit after its comment. A row spread over several
lines, with an empty value or with a repeat count (2*1.4: both values in one text), is written as one line holding
both values, the old comments and the note. The note follows the row's last value, where the program skips the
rest of the line.
"""

from ..atomic_write import atomic_write

from .texts import percent_text, share_text


def _value_text(value, decimals):
    return f"{value:.{decimals}f}"


def _note(fits):
    parts = []
    for fit in fits:
        parts.append(f"{fit.limit.name} fitted by evidence: {fit.newly} records newly flagged, false alarms "
                     f"{percent_text(fit.false_alarms)}, in sample {share_text(fit.in_sample)}, out of sample "
                     f"{share_text(fit.out_of_sample)}, {fit.count} records, {fit.first_day}-{fit.last_day}")
    return " | " + "; ".join(parts)


def _in_place(line, values, new_texts):
    """line with the values' texts replaced (a shorter one padded with blanks); a longer one takes its room from
    the blanks between the last value and the comment, so that the comment keeps its column where it can."""
    last_end = max(v.end for v in values)
    head, tail = line[:last_end], line[last_end:]
    for value, text in sorted(zip(values, new_texts), key=lambda pair: -pair[0].start):  # places stay valid
        if text is not None:
            head = head[:value.start] + text.ljust(value.end - value.start) + head[value.end:]
    blanks = len(tail) - len(tail.lstrip(" "))
    return head + tail[max(0, min(len(head) - last_end, blanks - 1)):]


def _row_lines(configuration, row, fits):
    entry = configuration.rows[row]
    changed = {fit.limit.item: fit for fit in fits}
    texts = [_value_text(changed[i].new, changed[i].limit.decimals) if i in changed else None
             for i in range(len(entry.values))]
    note = _note(fits)
    lines = [configuration.lines[i] for i in entry.lines]
    places = {v.line for v in entry.values}
    shared = len({(v.line, v.start) for v in entry.values}) < len(entry.values)  # a repeat count
    if len(entry.lines) == 1 and None not in places and not shared:
        return [_in_place(lines[0], entry.values, texts) + note]
    written = [texts[i] if texts[i] is not None else
               configuration.lines[v.line][v.start:v.end] if v.line is not None else f"{v.number:g}"
               for i, v in enumerate(entry.values)]
    comments = []
    for number in entry.lines:
        ends = [v.end for v in entry.values if v.line == number]
        rest = configuration.lines[number][max(ends):] if ends else configuration.lines[number]
        if rest.strip():
            comments.append(rest.strip())
    return [" ".join(written).ljust(15) + "  ".join(comments) + note]


def rewritten_lines(configuration, fits):
    """The configuration's lines with the fitted values (fits whose new value is set) written in."""
    by_row = {}
    for fit in fits:
        if fit.new is not None:
            by_row.setdefault(fit.limit.row, []).append(fit)
    lines = list(configuration.lines)
    for row in sorted(by_row, reverse=True):  # from the bottom, so that the line numbers above stay valid
        span = configuration.rows[row].lines
        lines[span.start:span.stop] = _row_lines(configuration, row, by_row[row])
    return lines


def write_configuration(path, lines, line_end):
    """Writes the lines, each ended by line_end, whole or not at all."""
    with atomic_write(path) as staged, open(staged, "w", encoding="latin-1", newline="") as stream:
        stream.write("".join(line + line_end for line in lines))
