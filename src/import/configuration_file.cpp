#include "import/configuration_file.h"

#include <vector>

#include "textio/number_format.h"
#include "textio/output_file.h"

namespace skyflag {

namespace {

constexpr std::size_t kCommentColumn = 15;

// One line of the configuration: values, then the comment from column 16 on.
class ConfigurationLines {
public:
    explicit ConfigurationLines(const std::string& path) : out_(path) {}

    void entry(const std::string& values, const std::string& comment) {
        std::string line = values;
        line.append(line.size() < kCommentColumn ? kCommentColumn - line.size() : 2, ' ');
        out_.write_record(line + comment);
    }
    void close() { out_.close(); }

private:
    OutputFile out_;
};

std::string whole(int32_t v) { return std::to_string(v); }
std::string real(double v) { return configuration_real(v); }
std::string pair(const std::string& a, const std::string& b) { return a + " " + b; }

class ConfigurationWriter {
public:
    ConfigurationWriter(const std::string& path, const Settings& s, const ConfigurationNotes& notes)
        : lines_(path), s_(s), notes_(notes) {}

    void write() {
        site_and_layout();
        columns();
        switches();
        limit_table();
        models();
        lines_.close();
    }

private:
    void site_and_layout();
    void columns();
    void switches();
    void limit_table();
    void models();
    std::string column_comment(Quantity q) const;
    void column_entry(int i);

    ConfigurationLines lines_;
    const Settings& s_;
    const ConfigurationNotes& notes_;
};

void ConfigurationWriter::site_and_layout() {
    lines_.entry(s_.path + "*", "data directory, put in front of every file-list entry (everything from the * on "
                                  "is a comment). Written by skyflag-import: " + notes_.origin);
    lines_.entry(real(s_.slat), "slat: site latitude, degrees north (" + notes_.siteSource + ")");
    lines_.entry(real(s_.xlong), "xlong: site longitude, degrees east (west is negative)");
    lines_.entry(whole(s_.nh), "nh: header lines at the top of every data file (" + notes_.headerLines + ")");
    lines_.entry(whole(s_.numint), "numint: whole numbers per record (" + notes_.wholeNumbers + ")");
    lines_.entry(whole(s_.numrel), "numrel: reals per record (" + notes_.reals + ")");
    lines_.entry(whole(s_.dattyp), "dattyp: 1 = year, month and day in three whole-number columns");
    lines_.entry(whole(s_.d1) + " " + whole(s_.d2) + " " + whole(s_.d3), "d1,d2,d3: whole-number columns of year, month, day");
    lines_.entry(whole(s_.timtyp), "timtyp: 1 = hour and minute in two whole-number columns");
    lines_.entry(pair(whole(s_.t1), whole(s_.t2)), "t1,t2: whole-number columns of hour and minute");
    lines_.entry(whole(s_.ip5), "ip5: 1 = record times are universal time (UTC)");
}

std::string ConfigurationWriter::column_comment(Quantity q) const {
    const std::string what = std::string(field_name(q)) + ", " + std::string(description(q));
    const std::string& source = notes_.columnSources[number_of(q)];
    if (s_.a[number_of(q)] == 0) {
        const std::string& reason = notes_.unmappedReasons[number_of(q)];
        return what + ": " + (reason.empty() ? "not in the input" : reason) + " (0 = not measured)";
    }
    return what + (source.empty() ? "" : " (input: " + source + ")");
}

// The line of a column setting a1..a13 that stands alone.
void ConfigurationWriter::column_entry(int i) {
    std::string comment = "a";
    comment += whole(i);
    comment += ": real column of ";
    comment += column_comment(quantity_number(i));
    lines_.entry(whole(s_.a[i]), comment);
}

void ConfigurationWriter::columns() {
    for (int i = 1; i <= 7; ++i) {
        column_entry(i);
    }
    lines_.entry(pair(whole(s_.a[8]), whole(s_.rhf)), "a8,rhf: real column of " + column_comment(Quantity::RH) +
                                                          "; rhf 0 = percent, 1 = a fraction");
    lines_.entry(pair(whole(s_.a[9]), whole(s_.pflg)), "a9,pflg: real column of " + column_comment(Quantity::Prs) +
                                                           "; pflg 0 = hPa, 1 = kPa" + notes_.pressureUnitNote);
    for (int i = 10; i <= 13; ++i) {
        column_entry(i);
    }
    lines_.entry(whole(s_.tflg), "tflg: 1 = Ta is in degrees Celsius, 0 = in kelvin");
    lines_.entry(whole(s_.tdflg), "tdflg: 1 = pyrgeometer temperatures are in degrees Celsius, 0 = in kelvin" +
                                      (notes_.pyrgeometerUnit.empty() ? "" : " (" + notes_.pyrgeometerUnit + ")"));
    lines_.entry(real(s_.tslim), "tslim: snow albedo limits apply below this air temperature, degrees Celsius");
    lines_.entry(whole(s_.dirflg), s_.dirflg == 0 ? "dirflg: 0 = the direct column holds direct-normal irradiance"
                                                  : "dirflg: 1 = the direct column holds the direct beam on the horizontal");
}

void ConfigurationWriter::switches() {
    lines_.entry(whole(s_.skip), "skip: 1 = an unreadable record ends its data file quietly");
    lines_.entry(pair(whole(s_.dyflg), whole(s_.dnflg)),
                 "dyflg,dnflg: short records per data file; per-file output named after the date of its first record");
    lines_.entry(whole(s_.aflg), "aflg: long records (every limit) of all files in skyflag.all (0 = none)");
    lines_.entry(real(s_.bdat), "bdat: values at or below this are missing (the data files write -9999)");
    lines_.entry(pair(whole(s_.qclim), whole(s_.SWlim)), "qclim, SWlim: flags above 4 remove the value (when qflg is 1 or more)");
    lines_.entry(pair(whole(s_.qflg), whole(s_.trflg)),
                 "qflg, trflg: remove values with limit-test flags above the thresholds; sun-tracker test on");
}

void ConfigurationWriter::limit_table() {
    static const char* const kRows[22] = {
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
    for (int i = 1; i <= 21; ++i) {
        const std::string values = i <= 17 ? pair(real(s_.cf[i]), real(s_.cf2[i])) : real(s_.cf[i]);
        lines_.entry(values, "row " + whole(i) + ": " + kRows[i] + (i == 1 ? "; rows 1 to 21 hold generic limits, "
                                                                             "to be fitted to the station's climate" : ""));
    }
}

void ConfigurationWriter::models() {
    lines_.entry(real(s_.cswa), "cswa: clear-sky model irradiance coefficient, W/m2 (generic: cswa cos(Z)^cswb)");
    lines_.entry(real(s_.cswb), "cswb: clear-sky model exponent of cos Z");
    const std::string pressureSource =
        notes_.elevation ? "the standard atmosphere at the station's " + real(*notes_.elevation) + " m"
                         : "the elevation is unknown: sea-level standard pressure";
    lines_.entry(pair(real(s_.minprs), real(s_.dprs)),
                 "minprs, dprs: lowest valid pressure; pressure used when the measured one is not valid, hPa (" +
                     pressureSource + ")");
    lines_.entry(whole(s_.irl1) + " " + real(s_.irc1m) + " " + real(s_.irc1d),
                 "irl1,irc1m,irc1d: correct DIF for infrared loss; net-infrared-only coefficients moist, dry "
                 "(typical of thermopile pyranometers; fit them to the station's night-time readings)");
    lines_.entry(real(s_.difm1) + " " + real(s_.difm2) + " " + real(s_.difd1) + " " + real(s_.difd2),
                 "difm1,difm2,difd1,difd2: DIF full-correction coefficients (moist dome, moist net IR, dry dome, dry net IR)");
    lines_.entry(whole(s_.irl2) + " " + real(s_.irc2m) + " " + real(s_.irc2d),
                 "irl2,irc2m,irc2d: correct GSW for infrared loss; net-infrared-only coefficients moist, dry");
    lines_.entry(real(s_.gswm1) + " " + real(s_.gswm2) + " " + real(s_.gswd1) + " " + real(s_.gswd2),
                 "gswm1,gswm2,gswd1,gswd2: GSW full-correction coefficients");
    lines_.entry(whole(s_.enum_), "enum: extra output columns, one line each below (column, one blank, title)");
}

}  // namespace

void write_configuration(const std::string& path, const Settings& s, const ConfigurationNotes& notes) {
    ConfigurationWriter(path, s, notes).write();
}

std::string configuration_real(double value) {
    char text[40];
    const char* end = format_fixed(text, 39, 6, value);
    std::string_view s(text, end - text);
    s.remove_prefix(s.find_first_not_of(' '));
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace skyflag
