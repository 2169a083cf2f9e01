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
"""

# (record name, column-setting number a1..a13, other names), in the order of the record line.
QUANTITIES = (
    ("GSW", 1, ("ghi", "dw_solar")),
    ("DIF", 2, ("dhi", "diffuse")),
    ("DIR", 3, ("dni", "direct_n")),
    ("SWup", 4, ("gri", "uw_solar")),
    ("LWdn", 5, ("lwd", "dw_ir")),
    ("LWup", 6, ("lwu", "uw_ir")),
    ("Ta", 7, ("temp_air", "temp")),
    ("RH", 8, ("relative_humidity", "rh")),
    ("Prs", 9, ("pressure",)),
    ("LWdTc", 10, ("dw_casetemp",)),
    ("LWdTd", 11, ("dw_dometemp",)),
    ("LWuTc", 12, ("uw_casetemp",)),
    ("LWuTd", 13, ("uw_dometemp",)),
)

NUMBER_BY_NAME = {name: number for record_name, number, others in QUANTITIES for name in (record_name,) + others}
RECORD_NAME = {number: record_name for record_name, number, _ in QUANTITIES}


def quantity_columns(columns):
    """{quantity number: column name} of a frame's columns; ValueError naming a column that is no quantity, or a
    second column of the same quantity."""
    numbers = {}
    for column in columns:
        number = NUMBER_BY_NAME.get(column) if isinstance(column, str) else None
        if number is None:
            raise ValueError(f"column {column!r} is not a quantity skyflag tests (known names: "
                             f"{', '.join(NUMBER_BY_NAME)})")
        if number in numbers:
            raise ValueError(f"columns {numbers[number]!r} and {column!r} are both {RECORD_NAME[number]}")
        numbers[number] = column
    return numbers
