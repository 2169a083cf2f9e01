"""The input columns skyflag.qc takes: each quantity of the record by its own name or by the names pvlib's readers
give it (BSRN, SURFRAD, and its readers' common names).

=========  ==================================  =============================================
quantity   what it is                          also taken under
=========  ==================================  =============================================
GSW        global shortwave, downward          ghi, dw_solar
DIF        diffuse shortwave, downward         dhi, diffuse
DIR        direct shortwave                    dni, direct_n (direct-normal: dirflg 0)
SWup       shortwave, upward                   gri, uw_solar
LWdn       longwave, downward                  lwd, dw_ir
LWup       longwave, upward                    lwu, uw_ir
Ta         air temperature                     temp_air, temp
RH         relative humidity                   relative_humidity, rh
Prs        station pressure                    pressure
LWdTc      downward pyrgeometer case temp.     dw_casetemp
LWdTd      downward pyrgeometer dome temp.     dw_dometemp
LWuTc      upward pyrgeometer case temp.       uw_casetemp
LWuTd      upward pyrgeometer dome temp.       uw_dometemp
=========  ==================================  =============================================

Units are those the settings give (tflg, tdflg, rhf, pflg, dirflg), as for a data file.

Beside them a frame may hold the extra columns of the settings (enum, e, hdr), by their titles: skyflag.qc carries
them to its result unchanged, as the program writes them after the record's fields. A blank title is named
"extra N" and a title that another column already has "TITLE (N)", N the extra column's number.
"""

from . import _memory_qc

# The names pvlib's readers give the quantities.
OTHER_NAMES = {
    "GSW": ("ghi", "dw_solar"), "DIF": ("dhi", "diffuse"), "DIR": ("dni", "direct_n"), "SWup": ("gri", "uw_solar"),
    "LWdn": ("lwd", "dw_ir"), "LWup": ("lwu", "uw_ir"), "Ta": ("temp_air", "temp"), "RH": ("relative_humidity", "rh"),
    "Prs": ("pressure",), "LWdTc": ("dw_casetemp",), "LWdTd": ("dw_dometemp",), "LWuTc": ("uw_casetemp",),
    "LWuTd": ("uw_dometemp",),
}

# (record name, column-setting number a1..a13, other names), in the order of the record line.
QUANTITIES = tuple((name, number, OTHER_NAMES[name])
                   for number, name in enumerate(_memory_qc.quantity_names(), start=1))

NUMBER_BY_NAME = {name: number for record_name, number, others in QUANTITIES for name in (record_name,) + others}
RECORD_NAME = {number: record_name for record_name, number, _ in QUANTITIES}


# Names an extra column cannot take: those of the quantities and of the fields of a record line.
TAKEN_NAMES = frozenset(NUMBER_BY_NAME) | {title for title, _, _, _ in _memory_qc.record_fields(True)}


def extra_column_names(titles):
    """The column names of the extra columns with these titles, in their order."""
    names = []
    for number, title in enumerate((t.strip() for t in titles), start=1):
        name = title or f"extra {number}"
        names.append(name if name not in TAKEN_NAMES and name not in names else f"{name} ({number})")
    return names


def frame_columns(columns, extra_names=()):
    """({quantity number: column name}, [extra column names present]) of a frame's columns; ValueError naming a
    column that is neither a quantity nor an extra column, or a second column of the same quantity."""
    numbers, extras = {}, []
    for column in columns:
        number = NUMBER_BY_NAME.get(column) if isinstance(column, str) else None
        if number is None and column in extra_names:
            extras.append(column)
            continue
        if number is None:
            extra = f"; the settings' extra columns: {', '.join(extra_names)}" if extra_names else ""
            raise ValueError(f"column {column!r} is not a quantity skyflag tests (known names: "
                             f"{', '.join(NUMBER_BY_NAME)}){extra}")
        if number in numbers:
            raise ValueError(f"columns {numbers[number]!r} and {column!r} are both {RECORD_NAME[number]}")
        numbers[number] = column
    return numbers, [name for name in extra_names if name in extras]
