/*
 * Fills in the parts of the settings that tell how input records are read: column positions for
 * converted files, and switches for the units of the measured values. Both functions write tflg
 * and tdflg, so when both are called, the later call decides them.
 */
#include "import/converted_file.h"
#include "import/format_import.h"

namespace skyflag {

void set_converted_layout(Settings& s, ConfigurationNotes& notes, std::span<const Quantity> columns) {
    s.nh = ConvertedFile::kHeaderLines;
    s.numint = ConvertedFile::kWholeNumbers;
    s.numrel = static_cast<int32_t>(columns.size());
    s.dattyp = 1;
    s.d1 = ConvertedFile::kYearColumn;
    s.d2 = ConvertedFile::kMonthColumn;
    s.d3 = ConvertedFile::kDayColumn;
    s.timtyp = 1;
    s.t1 = ConvertedFile::kHourColumn;
    s.t2 = ConvertedFile::kMinuteColumn;
    s.tflg = 1;
    s.tdflg = 1;
    std::string names;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Positions count from 1 among the reals, after the whole-number columns: the third entry
        // of columns gets 3.
        s.a[number_of(columns[i])] = static_cast<int32_t>(i + 1);
        names += (i == 0 ? "" : ", ") + std::string(field_name(columns[i]));
    }
    notes.headerLines = "the column titles";
    notes.wholeNumbers = "year, month, day, hour, minute; UTC";
    notes.reals = names + "; -9999 where missing";
}

void set_unit_switches(Settings& s, ConfigurationNotes& notes, const std::function<Unit(Quantity)>& unit) {
    s.tflg = unit(Quantity::Ta) == Unit::Kelvin ? 0 : 1;
    // One switch serves all four temperatures, so a single one in kelvin sets it to 0.
    bool kelvinPyrgeometer = false;
    for (Quantity q : {Quantity::LWdTc, Quantity::LWdTd, Quantity::LWuTc, Quantity::LWuTd}) {
        kelvinPyrgeometer |= unit(q) == Unit::Kelvin;
    }
    s.tdflg = kelvinPyrgeometer ? 0 : 1;
    s.rhf = unit(Quantity::RH) == Unit::Fraction ? 1 : 0;
    s.pflg = unit(Quantity::Prs) == Unit::Kilopascal ? 1 : 0;
    // Pa leaves pflg at 0, as hPa does.
    if (unit(Quantity::Prs) == Unit::Pascal) notes.pressureUnitNote = " (the input's Pa are converted to hPa)";
}

}  // namespace skyflag
