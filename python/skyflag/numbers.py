"""Numbers of fixed-width fields, read for many lines at once.

A field is right-justified: leading blanks, an optional minus sign, digits with at most one decimal point. Such a
field is read character column by character column over all lines at once: its digits form an exact whole number
and its decimals a power of ten, and one division gives the nearest double, the same value as reading the text.
A field holding an asterisk (a value that did not fit) or only blanks is missing (NaN); other text is read as a
number where it is one (an exponent, a plus sign) and is missing where it is not.
"""

import numpy as np

BLANK, MINUS, POINT, ASTERISK, ZERO = (ord(c) for c in " -.*0")
POWERS_OF_TEN = 10.0 ** np.arange(23)  # exact doubles


def field_values(cells):
    """The numbers of one field: cells is a 2-D uint8 array, one row per line, one column per character."""
    columns = np.ascontiguousarray(np.asarray(cells, dtype=np.uint8).T)  # one character column per row
    count = columns.shape[1]
    whole = np.zeros(count)
    decimals = np.zeros(count, dtype=np.int64)
    after_point = np.zeros(count, dtype=bool)
    started = np.zeros(count, dtype=bool)  # a character other than a blank seen
    negative = np.zeros(count, dtype=bool)
    has_digit = np.zeros(count, dtype=bool)
    wrong = np.zeros(count, dtype=bool)
    for characters in columns:
        if not (characters != BLANK).any():  # a column of blanks, as in front of most right-justified numbers
            wrong |= started
            continue
        digit = characters - np.uint8(ZERO)
        is_digit = digit < 10
        is_blank, is_point, is_minus = characters == BLANK, characters == POINT, characters == MINUS
        wrong |= (is_blank & started) | (is_minus & started) | (is_point & after_point)
        wrong |= ~(is_digit | is_blank | is_point | is_minus)
        whole = np.where(is_digit, whole * 10 + digit, whole)
        decimals += is_digit & after_point
        after_point |= is_point
        negative |= is_minus
        has_digit |= is_digit
        started |= ~is_blank
    values = whole / POWERS_OF_TEN[np.minimum(decimals, len(POWERS_OF_TEN) - 1)]
    values[negative] *= -1
    values[wrong | ~has_digit] = np.nan
    odd = np.flatnonzero(wrong & has_digit & ~(columns == ASTERISK).any(axis=0))
    if len(odd):  # an exponent or a plus sign, or no number at all
        values[odd] = [_text_value(columns[:, row]) for row in odd]
    return values


def _text_value(characters):
    try:
        return float(characters.tobytes())
    except ValueError:
        return np.nan
