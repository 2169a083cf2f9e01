/*
 * Writes a configuration in which the entries carry an explanation suited to this import. The
 * shared configuration writer is handed a function object that turns an entry number into text.
 * That object sends the number to one of five groups, which mix fixed wording with the settings
 * and with the notes the import gathered. The settings and notes must therefore be complete before
 * the write starts.
 */
#include "import/configuration_file.h"

#include "textio/output_file.h"

namespace skyflag {

namespace {

// Indexed by the row number itself: the empty string fills index 0, so that rows 1 to 21 need no
// offset.
const char* const kLimitRows[22] = {
    "",
    "GSW maximum coefficients (configurable, extremely rare)",
    "DIF maximum coefficients",
    "DIR maximum coefficients",
    "SWup maximum coefficients",
    "LWdn minimum, W/m2",
    "LWdn maximum, W/m2",
    "LWup minimum, W/m2",
    "LWup maximum, W/m2",
    "albedo coefficients without snow",
    "albedo coefficients with snow",
    "LWdn minimum as a fraction of sigma Ta^4",
    "LWdn maximum above sigma Ta^4, W/m2",
    "LWup minimum, kelvin below Ta",
    "LWup maximum, kelvin above Ta",
    "LWdn at most this far below LWup, W/m2",
    "LWdn at most this far above LWup, W/m2",
    "allowed difference of downward and upward pyrgeometer temperatures from Ta, K",
    "lowest case minus dome temperature, K",
    "highest case minus dome temperature, K",
    "lowest acceptable temperature, degrees Celsius",
    "highest acceptable temperature, degrees Celsius",
};

// What each entry of a generated configuration means, from the settings and what the import found out.
class EntryComments {
public:
    EntryComments(const Settings& s, const ConfigurationNotes& notes) : s_(s), notes_(notes) {}

    // The tests run upwards, so each bound needs only its upper end: 12 to 28 are columns, 29 to
    // 34 switches, 35 to 55 limit rows. Entry 35 becomes row 1 and entry 55 row 21, the last index
    // of kLimitRows; moving a bound means moving the offset 34 with it.
    std::string operator()(int entry) const {
        if (entry <= 11) return site_and_layout(entry);
        if (entry <= 28) return columns(entry);
        if (entry <= 34) return switches(entry);
        if (entry <= 55) return limit_row(entry - 34);
        return models(entry);
    }

private:
    std::string site_and_layout(int entry) const;
    std::string columns(int entry) const;
    std::string switches(int entry) const;
    std::string limit_row(int row) const;
    std::string models(int entry) const;
    std::string column_comment(Quantity q) const;
    std::string pressure_source() const {
        // Tests whether an elevation is present, not its value: a station at 0 m still gets the
        // standard atmosphere wording.
        if (!notes_.elevation) return "the elevation is unknown: sea-level standard pressure";
        return "the standard atmosphere at the station's " + configuration_real(*notes_.elevation) + " m";
    }

    // Both are references, so an object of this class must not outlive the settings and notes it
    // was made from.
    const Settings& s_;
    const ConfigurationNotes& notes_;
};

std::string EntryComments::site_and_layout(int entry) const {
    switch (entry) {
        case 1: return "data directory, put in front of every file-list entry (everything from the * on is a comment). "
                       "Written by skyflag-import: " + notes_.origin;
        case 2: return "slat: site latitude, degrees north (" + notes_.siteSource + ")";
        case 3: return "xlong: site longitude, degrees east (west is negative)";
        case 4: return "nh: header lines at the top of every data file (" + notes_.headerLines + ")";
        case 5: return "numint: whole numbers per record (" + notes_.wholeNumbers + ")";
        case 6: return "numrel: reals per record (" + notes_.reals + ")";
        case 7: return "dattyp: 1 = year, month and day in three whole-number columns";
        case 8: return "d1,d2,d3: whole-number columns of year, month, day";
        case 9: return "timtyp: 1 = hour and minute in two whole-number columns";
        case 10: return "t1,t2: whole-number columns of hour and minute";
        // Reached for entry 11, the last one that operator() sends here.
        default: return "ip5: 1 = record times are universal time (UTC)";
    }
}

// Describes one quantity by whether its column setting is 0. An unmapped one ends in the reason
// from the notes, or "not in the input" when that is empty, then "(0 = not measured)"; its source
// is ignored even if set, as after a BSRN import without LR0300. A mapped one names its source,
// for example " (input: LR0100)", or nothing when the source is empty.
std::string EntryComments::column_comment(Quantity q) const {
    const std::string what = std::string(field_name(q)) + ", " + std::string(description(q));
    const std::string& source = notes_.columnSources[number_of(q)];
    if (s_.a[number_of(q)] == 0) {
        const std::string& reason = notes_.unmappedReasons[number_of(q)];
        return what + ": " + (reason.empty() ? "not in the input" : reason) + " (0 = not measured)";
    }
    return what + (source.empty() ? "" : " (input: " + source + ")");
}

// Entries with flags or wording of their own return from the switch; the plain column entries, 12
// to 18 and 21 to 24, fall through to the common text below it.
std::string EntryComments::columns(int entry) const {
    switch (entry) {
        case 19: return "a8,rhf: real column of " + column_comment(Quantity::RH) + "; rhf 0 = percent, 1 = a fraction";
        case 20:
            // The note is appended as it stands, so it has to bring its own leading comma and
            // blank.
            return "a9,pflg: real column of " + column_comment(Quantity::Prs) + "; pflg 0 = hPa, 1 = kPa" +
                   notes_.pressureUnitNote;
        case 25: return "tflg: 1 = Ta is in degrees Celsius, 0 = in kelvin";
        case 26:
            return "tdflg: 1 = pyrgeometer temperatures are in degrees Celsius, 0 = in kelvin" +
                   (notes_.pyrgeometerUnit.empty() ? "" : " (" + notes_.pyrgeometerUnit + ")");
        case 27: return "tslim: snow albedo limits apply below this air temperature, degrees Celsius";
        case 28:
            // A value other than 0 is described as 1.
            return s_.dirflg == 0 ? "dirflg: 0 = the direct column holds direct-normal irradiance"
                                  : "dirflg: 1 = the direct column holds the direct beam on the horizontal";
        default: break;
    }
    // Entry 12 gives a1, 18 gives a7, 21 gives a10 and 24 gives a13. The same number then selects
    // the quantity, so column numbers and quantity numbers have to stay in step.
    const int i = entry - 11;  // a1..a7, a10..a13
    std::string comment = "a";
    comment += std::to_string(i);
    comment += ": real column of ";
    comment += column_comment(quantity_number(i));
    return comment;
}

std::string EntryComments::switches(int entry) const {
    switch (entry) {
        case 29: return "skip: 1 = an unreadable record ends its data file quietly";
        case 30:
            return "dyflg,dnflg: short records per data file; per-file output named after the date of its first record";
        case 31: return "aflg: long records (every limit) of all files in skyflag.all (0 = none)";
        case 32: return "bdat: values at or below this are missing (the data files write -9999)";
        case 33: return "qclim, SWlim: flags above 4 remove the value (when qflg is 1 or more)";
        // Reached for entry 34, the last of this group.
        default: return "qflg, trflg: remove values with limit-test flags above the thresholds; sun-tracker test on";
    }
}

// Expects a row of 1 to 21 and does not check it; operator() keeps to that range. The remark on
// generic limits covers the whole table, so it is added to row 1 alone.
std::string EntryComments::limit_row(int row) const {
    return "row " + std::to_string(row) + ": " + kLimitRows[row] +
           (row == 1 ? "; rows 1 to 21 hold generic limits, to be fitted to the station's climate" : "");
}

std::string EntryComments::models(int entry) const {
    switch (entry) {
        case 56: return "cswa: clear-sky model irradiance coefficient, W/m2 (generic: cswa cos(Z)^cswb)";
        case 57: return "cswb: clear-sky model exponent of cos Z";
        case 58:
            // The fallback pressure is explained by where it came from, which depends on whether
            // the import knew the elevation.
            return "minprs, dprs: lowest valid pressure; pressure used when the measured one is not valid, hPa (" +
                   pressure_source() + ")";
        case 59:
            return "irl1,irc1m,irc1d: correct DIF for infrared loss; net-infrared-only coefficients moist, dry "
                   "(typical of thermopile pyranometers; fit them to the station's night-time readings)";
        case 60:
            return "difm1,difm2,difd1,difd2: DIF full-correction coefficients (moist dome, moist net IR, dry dome, "
                   "dry net IR)";
        case 61: return "irl2,irc2m,irc2d: correct GSW for infrared loss; net-infrared-only coefficients moist, dry";
        case 62: return "gswm1,gswm2,gswd1,gswd2: GSW full-correction coefficients";
        case 63: return "enum: extra output columns, one line each below (column, one blank, title)";
        // Every entry from 64 on gets this same text, so the number of extra output columns need
        // not be known here.
        default: return "extra output column";
    }
}

}  // namespace

void write_configuration(const std::string& path, const Settings& s, const ConfigurationNotes& notes) {
    OutputFile file(path);
    // The temporary lives until this call returns, which is as long as the writer needs it for its
    // calls.
    write_configuration(file, s, EntryComments(s, notes));
    file.close();
}

}  // namespace skyflag
