/*
 * Turns the arguments of skyflag-import into an ImportCommand and holds the usage and help texts.
 * One pass from left to right fills the request, and the values of formats, sites, offsets and
 * columns are converted where they are met. Whether a working directory and input files were given
 * is known only after the last argument, so that check comes at the end; a request for help or the
 * version returns before it. Faults found on the way leave as ImportError with status Usage, so no
 * half-filled command reaches the caller.
 */
#include "import/import_command_line.h"

#include <cmath>
#include <string_view>

#include "import/import_error.h"
#include "import/measured_value.h"

namespace skyflag {

// The option and format names here are plain text, not derived from the parser: a new one has to
// be added here, in import_help and in ArgumentReader::read.
const char* const kImportUsage =
    "usage: skyflag-import [--format bsrn|table|surfrad|srml|netcdf] [--site LAT,LON[,ELEV]] [--column QUANTITY=NAME]... "
    "[--utc-offset HOURS] [--short-header] "
    "[--force] -o WORKDIR FILE...";

namespace {

// Declared noreturn, so the code after a call may rely on the tested condition, as column_choice
// does when it dereferences kind.
[[noreturn]] void usage_fault(const std::string& what) { throw ImportError(ImportStatus::Usage, what); }

std::string keys() {
    std::string list;
    for (const ColumnNames& row : names_table()) list += (list.empty() ? "" : ", ") + std::string(row.key);
    return list;
}

// Splits at the first "=", so a column name may hold more of them: "KEY=a=b" gives the name "a=b".
// An empty name passes, since it asks for the column to be left out.
std::pair<ColumnKind, std::string> column_choice(const std::string& value) {
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos) usage_fault("--column takes QUANTITY=NAME, not '" + value + "'");
    const auto kind = kind_by_key(value.substr(0, equals));
    if (!kind) usage_fault("--column: unknown quantity '" + value.substr(0, equals) + "' (one of " + keys() + ")");
    return {*kind, value.substr(equals + 1)};
}

// Hours east of UTC (-12 to 14, in whole minutes: "-7", "5.5") as minutes.
int utc_offset_option(const std::string& value) {
    // The text the reader reports must equal the whole argument, otherwise the value is refused.
    const MeasuredValue v = read_measured_value(value);
    // Whole minutes are required because the offset is kept as an int: 5.5 gives 330, while 5.51
    // gives 330.6 and is refused.
    const double minutes = v.value * 60.0;
    if (v.kind != MeasuredValue::Kind::Number || value.empty() || value != v.text || v.value < -12.0 || v.value > 14.0 ||
        minutes != std::floor(minutes)) {
        usage_fault("--utc-offset takes the hours of local standard time east of UTC, -12 to 14 (such as -7 or 5.5), "
                    "not '" + value + "'");
    }
    return static_cast<int>(minutes);
}

// Reads one command line. The index of the loop in read is passed to value_of by reference, so
// that an option can consume the argument after it.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    ImportCommand read();

private:
    // The value of an option: after "=" in the same argument, or the next argument.
    std::string value_of(const std::string& option, const std::string& argument, std::size_t& i) {
        // Drops the option's name and, if present, one "=" after it: "-oDIR" and "-o=DIR" both
        // give "DIR". "--output=" gives an empty value, not the next argument.
        if (argument.size() > option.size()) return argument.substr(option.size() + (argument[option.size()] == '='));
        if (i + 1 >= arguments_.size()) usage_fault(option + " needs a value");
        // The next argument is taken even if it starts with "-", which lets "--site -30,15" and
        // "--utc-offset -7" work. Advancing i keeps the loop from reading it again as an option or
        // a file.
        return arguments_[++i];
    }
    // The name must be complete or followed by "=", so "--formats" does not pass for "--format".
    // The length test limits the "=" form to long options.
    static bool is(const std::string& argument, const std::string& option) {
        return argument == option || (argument.rfind(option + "=", 0) == 0 && option.size() > 2);
    }

    // Only a reference: the caller's vector must outlive the reader.
    const std::vector<std::string>& arguments_;
};

// A repeated option replaces its earlier value, except --column, whose choices add up in the order
// given.
ImportCommand ArgumentReader::read() {
    ImportCommand command;
    ImportRequest& r = command.request;
    bool optionsEnded = false;
    bool haveWorkdir = false;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        const std::string& a = arguments_[i];
        // A lone "-", an empty argument and whatever follows "--" count as files, so a file name
        // starting with "-" can be given after "--".
        if (optionsEnded || a == "-" || a.empty() || a.front() != '-') {
            r.files.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "-h" || a == "--help") {
            // Arguments further right are not looked at, but a fault further left has already been
            // thrown.
            command.action = ImportCommand::Action::Help;
            return command;
        } else if (a == "--version") {
            command.action = ImportCommand::Action::Version;
            return command;
        } else if (a == "--force") {
            r.force = true;
        } else if (a == "--short-header") {
            // Whether this option, --column and --utc-offset suit the format is left to
            // run_import, because the format may have to be detected first.
            r.shortHeader = true;
        } else if (a.rfind("-o", 0) == 0 && a.rfind("--", 0) != 0) {
            r.workdir = value_of("-o", a, i);
            haveWorkdir = true;
        } else if (is(a, "--output")) {
            r.workdir = value_of("--output", a, i);
            haveWorkdir = true;
        } else if (is(a, "--format")) {
            const std::string name = value_of("--format", a, i);
            // Assigned before the test; an unknown name leaves it without a value, which would
            // otherwise mean detection.
            r.format = format_by_name(name);
            if (!r.format) usage_fault("--format: unknown format '" + name + "' (bsrn, table, surfrad, srml or netcdf)");
        } else if (is(a, "--site")) {
            r.site = parse_site_option(value_of("--site", a, i));
        } else if (is(a, "--utc-offset")) {
            r.utcOffset = utc_offset_option(value_of("--utc-offset", a, i));
        } else if (is(a, "--column")) {
            r.columns.push_back(column_choice(value_of("--column", a, i)));
        } else {
            usage_fault("unknown option '" + a + "'");
        }
    }
    // An empty value, as from "--output=", is refused like a missing option.
    if (!haveWorkdir || r.workdir.empty()) usage_fault("no working directory: give -o WORKDIR");
    if (r.files.empty()) usage_fault("no input file");
    return command;
}

}  // namespace

ImportCommand parse_import_command(const std::vector<std::string>& arguments) { return ArgumentReader(arguments).read(); }

// Joins two fixed texts around the list of quantity keys, which is taken from names_table so that
// a new key appears in the help by itself.
std::string import_help() {
    std::string help = kImportUsage;
    help += R"(

Turns measurement files of a radiation station into a ready skyflag working directory: WORKDIR/skyflag.cnf (every
entry commented), WORKDIR/skyflag.dir and, where the files are converted, WORKDIR/data/. Then run the quality
control with: skyflag -C WORKDIR

Formats (detected from the content unless --format is given; one format and one station per run, files in time
order):
  bsrn     BSRN station-to-archive files (sssmmyy.dat, plain or .gz): LR0001, LR0004, LR0100 and LR0300
  table    tables with a header row and an ISO 8601 time column, or local standard time in a date and a clock
           column or year, day of year and clock columns (MIDC): PANGAEA exports (tab-separated, coordinates in
           the /* ... */ metadata), CSV files (comma or semicolon), plain or .gz
  surfrad  SURFRAD, NOAA baseline-station and SOLRAD daily files, listed where they are (converted where
           one holds a value skyflag does not read, such as nan)
  netcdf   ARM radiometer files (SIRS, BRS; netCDF, .cdf or .nc): base_time + time_offset, lat, lon, alt
  srml     University of Oregon SRML day files (local standard time; need --site and --utc-offset)

Options:
  -o, --output WORKDIR    the working directory to write (new or empty, or any with --force)
  --format FORMAT         bsrn, table, surfrad, srml or netcdf instead of detecting it
  --site LAT,LON[,ELEV]   site latitude (degrees north), longitude (degrees east, west negative), elevation (m);
                          overrides or supplies the files' coordinates
  --column QUANTITY=NAME  the table column NAME holds QUANTITY (NAME empty: leave it out); QUANTITY is one of
                          )";
    // The keys, wrapped under the option's text.
    std::string line;
    for (const ColumnNames& row : names_table()) {
        // The test leaves out the ", " put before the key. With 80 characters in the line, a key
        // of 5 starts a new line (85 is over 84), while a key of 4 still fits and makes it 86.
        if (line.size() + row.key.size() > 84) {
            help += line + ",\n                          ";
            line.clear();
        }
        line += (line.empty() ? "" : ", ") + std::string(row.key);
    }
    // The last line is still pending after the loop and gets no comma.
    help += line;
    help += R"(
  --utc-offset HOURS      a table's local standard time lies HOURS east of UTC (-7 for MST); needed where the
                          clock column's name (MST, CST, EST, PST, ...) gives no time zone, and for SRML
  --short-header          a table's header names only the first cells of every row (as MIDC's raw files' may);
                          the cells after them are not read (without it, a row with more cells is refused)
  --force                 write into a WORKDIR that holds other files (only the files written are replaced)
  -h, --help              this help
  --version               the version

Exit status: 0 done; 1 an input file refused (the message names file and line); 2 the working directory cannot
be written or holds other files; 64 a usage error. On any error the working directory is left as it was; so it is
when SIGINT, SIGTERM or SIGHUP stops the import, which then ends by that signal.
See skyflag-import(1) for the names table and examples.
)";
    return help;
}

}  // namespace skyflag
