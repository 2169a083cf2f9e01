/*
 * Reads the configuration front to back into Settings and checks it on the way. ConfigReader::read
 * fixes the order: numeric entries go through entry(), are echoed to the log, and where a limit
 * applies are tested by a function of config_checks.cpp. A failed test ends the reading with
 * CheckFailed and a short reason, while an unreadable or missing entry throws a FatalError that
 * names its place. Settings fill up as reading goes, so both ways out leave the earlier entries
 * stored.
 */
#include "run/config_reader.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "run/config_checks.h"
#include "textio/fatal_error.h"
#include "textio/fixed_layout.h"
#include "textio/free_form_read.h"
#include "textio/free_form_write.h"

namespace skyflag {

namespace {

constexpr std::size_t kPathWidth = 200;
constexpr std::size_t kExtraColumnWidth = 12;
constexpr std::size_t kTitleWidth = 8;

// An entry as skyflag.cnf(5) numbers and names it.
struct EntryName {
    // Serves only the fault message; what is actually read depends on the order of the entry()
    // calls.
    int number;
    std::string names;
};

// The configuration's lines, counted, so that a fault can name its line.
class CountedLines final : public LineSource {
public:
    // Keeps a reference, so the wrapped source must outlive this object.
    explicit CountedLines(LineSource& lines) : lines_(lines) {}
    bool next_line(std::string_view& line) override {
        if (!lines_.next_line(line)) return false;
        // Only delivered lines count, so at the end of the file count() still gives the last line
        // read, as the "after line" wording in fail() needs.
        ++count_;
        return true;
    }
    const std::string& name() const override { return lines_.name(); }
    long count() const { return count_; }

private:
    LineSource& lines_;
    long count_ = 0;
};

// Good for one pass: the line count and the position in the source are never reset.
class ConfigReader {
public:
    ConfigReader(LineSource& configuration, RecordSink& echoLog, Console& console, Settings& settings)
        : cnf_(configuration), log_(echoLog), console_(console), s_(settings) {}

    ConfigOutcome read();
    // Which check failed, in a few words; empty while none did.
    const std::string& failed_check() const { return failedCheck_; }

private:
    // One entry: one free-form statement into the given settings (integers first, then reals).
    void entry(const EntryName& name, std::initializer_list<int32_t*> integers,
               std::initializer_list<double*> reals = {});
    // The fault ending the reading of the entry: the message names the file, the line and the entry.
    [[noreturn]] void fail(FatalCode code, const std::string& entry) const;
    void echo(std::initializer_list<Item> items) { write_free(log_, items); }
    void echo_fixed(const Layout& layout, std::initializer_list<Item> items);

    void read_path();
    bool read_limit_rows();
    void read_infrared_loss_entries();
    void read_extra_columns();
    // The check has already shown its message, so the pause gives the operator time to read it
    // before the run ends.
    ConfigOutcome check_failed(const char* check) {
        failedCheck_ = check;
        console_.pause();
        return ConfigOutcome::CheckFailed;
    }

    CountedLines cnf_;
    RecordSink& log_;
    Console& console_;
    Settings& s_;
    std::string scratch_;
    std::string failedCheck_;
};

void ConfigReader::fail(FatalCode code, const std::string& entry) const {
    // At an unexpected end there is no faulty line to name, so the message points behind the last
    // one read.
    const std::string line = (code == FatalCode::UnexpectedEnd ? "after line " : "line ") + std::to_string(cnf_.count());
    throw FatalError(code, cnf_.name(),
                     line + " (" + entry + "); the echo log " + kConfigEchoLog + " shows the entries read before it");
}

void ConfigReader::entry(const EntryName& name, std::initializer_list<int32_t*> integers,
                         std::initializer_list<double*> reals) {
    // Room for four integers and four reals, the most that a call in this file passes; a longer
    // list needs larger arrays, as nothing checks the count.
    int32_t ints[4];
    double dbls[4];
    std::size_t i = 0, r = 0;
    // Preloading the current settings means that an item which read_free leaves alone keeps its
    // value when the arrays are copied back.
    for (int32_t* p : integers) ints[i++] = *p;
    for (double* p : reals) dbls[r++] = *p;
    const ReadResult result = read_free(cnf_, std::span<int32_t>(ints, i), std::span<double>(dbls, r));
    // Values read before a failure are kept, as the echo log and any later message would show them.
    i = r = 0;
    for (int32_t* p : integers) *p = ints[i++];
    for (double* p : reals) *p = dbls[r++];
    const std::string entry = "entry " + std::to_string(name.number) + ", " + name.names;
    // Thrown before the caller's echo, so the log ends with the entry before the faulty one.
    if (result.outcome == ReadOutcome::EndOfFile) fail(FatalCode::UnexpectedEnd, entry);
    if (result.outcome == ReadOutcome::Error) fail(result.error, entry);
}

void ConfigReader::echo_fixed(const Layout& layout, std::initializer_list<Item> items) {
    write_fixed(log_, layout, std::span<const Item>(items.begin(), items.size()), scratch_);
}

// The data directory: everything from the first "*" on is a comment, and the blanks before it are removed one
// by one, each removal shown on the console.
void ConfigReader::read_path() {
    std::string_view line;
    if (!cnf_.next_line(line)) fail(FatalCode::UnexpectedEnd, "entry 1, data directory");
    const std::string text = read_text(line, kPathWidth, kPathWidth);
    const std::size_t star = text.find('*');
    // The "*" is required: without it n is -1 and the path becomes empty, just as with a "*" in
    // the first position.
    long n = star == std::string::npos ? -1 : static_cast<long>(star);
    // For "data/  * site" the star is at 7; the console shows the text with two blanks, then with
    // one, and n stops at 5, leaving "data/".
    while (n > 0 && text[n - 1] == ' ') {
        write_free(console_, {text.substr(0, n) + "<<"});
        --n;
    }
    s_.path = n > 0 ? text.substr(0, n) : std::string();
    write_free(console_, {"  path= <", s_.path, ">"});
    echo({"  path= <", s_.path, ">"});
}

// Rows 1..17 hold two values, rows 18..21 one. Every broken row is reported; the run ends after row 21.
bool ConfigReader::read_limit_rows() {
    bool orderError = false;
    for (int i = 1; i <= 17; ++i) {
        // Row i is entry 34 + i, so rows 1 to 16, whose order is checked, are the entries 35 to 50
        // named in read()'s message.
        entry({34 + i, "limit row " + std::to_string(i)}, {}, {&s_.cf[i], &s_.cf2[i]});
        echo({"  i,cf(i),cf2(i)= ", int32_t{i}, s_.cf[i], s_.cf2[i]});
        if (!check_limit_row(console_, i, s_.cf[i], s_.cf2[i])) orderError = true;
    }
    for (int i = 18; i <= 21; ++i) {
        // Rows 20 and 21 become the lower and upper bound of the temperature screening.
        entry({34 + i, "limit row " + std::to_string(i)}, {}, {&s_.cf[i]});
        echo({"  i,cf(i)= ", int32_t{i}, s_.cf[i]});
    }
    if (orderError) report_limit_order_failed(console_);
    return !orderError;
}

void ConfigReader::read_infrared_loss_entries() {
    // The layout's fields pair with the echoed items in order: a text, an integer, two reals.
    // Adding an item to the echo means changing the layout too.
    static const Layout switchLayout("A,I4,2F12.6");
    static const Layout coefficientLayout("A,2F12.6");
    entry({59, "irl1 irc1m irc1d"}, {&s_.irl1}, {&s_.irc1m, &s_.irc1d});
    echo_fixed(switchLayout, {"  irl1,irc1m,irc1d= ", s_.irl1, s_.irc1m, s_.irc1d});
    entry({60, "difm1 difm2 difd1 difd2"}, {}, {&s_.difm1, &s_.difm2, &s_.difd1, &s_.difd2});
    echo_fixed(coefficientLayout, {"Dif ir loss full corr moist: ", s_.difm1, s_.difm2});
    echo_fixed(coefficientLayout, {"Dif ir loss full corr dry: ", s_.difd1, s_.difd2});
    entry({61, "irl2 irc2m irc2d"}, {&s_.irl2}, {&s_.irc2m, &s_.irc2d});
    echo_fixed(switchLayout, {"  irl2,irc2m,irc2d= ", s_.irl2, s_.irc2m, s_.irc2d});
    entry({62, "gswm1 gswm2 gswd1 gswd2"}, {}, {&s_.gswm1, &s_.gswm2, &s_.gswd1, &s_.gswd2});
    echo_fixed(coefficientLayout, {"GSW ir loss full corr moist: ", s_.gswm1, s_.gswm2});
    echo_fixed(coefficientLayout, {"GSW ir loss full corr dry: ", s_.gswd1, s_.gswd2});
}

// Extra-column lines: within the first 12 characters, a column number, one blank, and a title of which the
// first 8 characters count. The end of the file among these lines ends them without an error.
void ConfigReader::read_extra_columns() {
    // Counts from 1, like the limit rows and the a columns; an enum of zero or less reads no line.
    // The caller has already held enum to the maximum, which bounds the writes to e and hdr.
    for (int i = 1; i <= s_.enum_; ++i) {
        std::string_view line;
        // The remaining columns keep what e and hdr held before, and enum_ is not reduced.
        if (!cnf_.next_line(line)) return;
        const std::string field = read_text(line, kExtraColumnWidth, kExtraColumnWidth);
        const std::size_t blank = field.find(' ');
        std::string title;
        // A blank line still uses up its place: e[i] is left unchanged and the title is blank.
        if (field.find_first_not_of(' ') != std::string::npos) {
            // Only the text before the first blank is read as the number. From "23 Wind_speed" the
            // first 12 characters are "23 Wind_spee", which give column 23 and the title
            // "Wind_spe".
            const ReadResult result = read_free(field.substr(0, blank), std::span<int32_t>(&s_.e[i], 1), {});
            if (!result.ok()) {
                // Running out of text inside the field is not the end of the file, so it is
                // reported as an unreadable number.
                const FatalCode code = result.outcome == ReadOutcome::Error ? result.error : FatalCode::UnreadableNumber;
                fail(code, "entry " + std::to_string(63 + i) + ", extra column " + std::to_string(i));
            }
            if (blank != std::string::npos) {
                const std::size_t start = field.find_first_not_of(' ', blank);
                if (start != std::string::npos) title = field.substr(start);
            }
        }
        title = read_text(title, kTitleWidth, kTitleWidth);
        // Needs hdr[i] to hold at least kTitleWidth characters, the number that the echo below
        // reads back.
        std::copy(title.begin(), title.end(), s_.hdr[i].begin());
        echo({"  i,e(i),hdr(i)= ", int32_t{i}, s_.e[i], " ", std::string_view(s_.hdr[i].data(), kTitleWidth)});
    }
}

// The sequence of calls is the file format: moving, adding or dropping one shifts the meaning of
// what follows. Keep each echo directly behind its entry so that the log shows how far reading
// got.
ConfigOutcome ConfigReader::read() {
    read_path();
    entry({2, "slat"}, {}, {&s_.slat});
    echo({"  slat= ", s_.slat});
    entry({3, "xlong"}, {}, {&s_.xlong});
    echo({"  xlong= ", s_.xlong});
    entry({4, "nh"}, {&s_.nh});
    echo({"  nh= ", s_.nh});
    entry({5, "numint"}, {&s_.numint});
    echo({"  numint= ", s_.numint});
    if (!check_integer_count(console_, s_.numint)) return check_failed("entry 5, numint, is above 100");
    entry({6, "numrel"}, {&s_.numrel});
    echo({"  numrel= ", s_.numrel});
    if (!check_real_count(console_, s_.numrel)) return check_failed("entry 6, numrel, is above 100");
    entry({7, "dattyp"}, {&s_.dattyp});
    echo({"  dattyp= ", s_.dattyp});
    // The number of columns read must agree with dateCount in check_date_time_columns: three for
    // layout 1, two for layout 4, otherwise one.
    if (s_.dattyp == 1) {
        entry({8, "d1 d2 d3"}, {&s_.d1, &s_.d2, &s_.d3});
        echo({"  d1,d2,d3= ", s_.d1, s_.d2, s_.d3});
    } else if (s_.dattyp == 4) {
        entry({8, "d1 d2"}, {&s_.d1, &s_.d2});
        echo({"  d1,d2= ", s_.d1, s_.d2});
    } else {
        entry({8, "d1"}, {&s_.d1});
        echo({" d1= ", s_.d1});
    }
    entry({9, "timtyp"}, {&s_.timtyp});
    echo({"  timtyp= ", s_.timtyp});
    // Entry 10 is read for every layout, even for timtyp 3, where the check looks at d1 instead of
    // t1.
    if (s_.timtyp == 1) {
        entry({10, "t1 t2"}, {&s_.t1, &s_.t2});
        echo({"  t1,t2= ", s_.t1, s_.t2});
    } else {
        entry({10, "t1"}, {&s_.t1});
        echo({"  t1= ", s_.t1});
    }
    // Waits until entries 8 and 10 are both in, because the time check may need a date column.
    if (!check_date_time_columns(console_, s_)) {
        return check_failed("a date or time column (entry 8 or 10) is outside 1 to 100");
    }
    entry({11, "ip5"}, {&s_.ip5});
    echo({"  ip5= ", s_.ip5});
    // The entry number is 11 plus the index for all of a1 to a13. Entries 19 and 20 stand outside
    // the loops because a8 and a9 each share theirs with a second integer.
    for (int i = 1; i <= 7; ++i) {
        entry({11 + i, "a" + std::to_string(i)}, {&s_.a[i]});
        echo({"  a" + std::to_string(i) + "= ", s_.a[i]});
    }
    entry({19, "a8 rhf"}, {&s_.a[8], &s_.rhf});
    echo({"  a8,rhf= ", s_.a[8], s_.rhf});
    entry({20, "a9 pflg"}, {&s_.a[9], &s_.pflg});
    echo({"  a9,pflg= ", s_.a[9], s_.pflg});
    for (int i = 10; i <= 13; ++i) {
        entry({11 + i, "a" + std::to_string(i)}, {&s_.a[i]});
        echo({"  a" + std::to_string(i) + "= ", s_.a[i]});
    }
    entry({25, "tflg"}, {&s_.tflg});
    echo({"  tflg= ", s_.tflg});
    entry({26, "tdflg"}, {&s_.tdflg});
    echo({"  tdflg= ", s_.tdflg});
    entry({27, "tslim"}, {}, {&s_.tslim});
    echo({"  tslim= ", s_.tslim});
    entry({28, "dirflg"}, {&s_.dirflg});
    echo({"  dirflg= ", s_.dirflg});
    entry({29, "skip"}, {&s_.skip});
    echo({"  skip= ", s_.skip});
    entry({30, "dyflg dnflg"}, {&s_.dyflg, &s_.dnflg});
    echo({"  dyflg,dnflg= ", s_.dyflg, s_.dnflg});
    entry({31, "aflg"}, {&s_.aflg});
    echo({"  aflg= ", s_.aflg});
    // Readings below bdat count as missing in the air temperature screening and in
    // fill_missing_shortwave.
    entry({32, "bdat"}, {}, {&s_.bdat});
    echo({"  bdat= ", s_.bdat});
    entry({33, "qclim SWlim"}, {&s_.qclim, &s_.SWlim});
    echo({"  qclim, SWlim= ", s_.qclim, s_.SWlim});
    entry({34, "qflg trflg"}, {&s_.qflg, &s_.trflg});
    echo({"  qflg= ", s_.qflg});
    echo({"  trflg= ", s_.trflg});
    // The one check that does not stop at the first fault: the remaining rows are read and
    // reported before the run ends.
    if (!read_limit_rows()) return check_failed("a limit row (entries 35 to 50) has its two limits in the wrong order");
    // Factor of the clear-sky model in test_sun_tracker, with cswb as the exponent of CosZ; at
    // zero or below it switches that test off.
    entry({56, "cswa"}, {}, {&s_.cswa});
    echo({"  cswa= ", s_.cswa});
    entry({57, "cswb"}, {}, {&s_.cswb});
    echo({"  cswb= ", s_.cswb});
    entry({58, "minprs dprs"}, {}, {&s_.minprs, &s_.dprs});
    echo({"  minprs, dprs= ", s_.minprs, s_.dprs});
    if (!check_pressure(console_, s_.minprs, s_.dprs)) {
        return check_failed("entry 58: minprs is below 300 hPa or dprs below 500 hPa");
    }
    read_infrared_loss_entries();
    entry({63, "enum"}, {&s_.enum_});
    echo({"  enum= ", s_.enum_});
    // Has to come before read_extra_columns, which uses enum_ as an index without a check of its
    // own.
    if (!check_extra_column_count(console_, s_.enum_)) return check_failed("entry 63, enum, is above 60");
    read_extra_columns();
    return ConfigOutcome::Read;
}

}  // namespace

ConfigOutcome read_configuration(LineSource& configuration, RecordSink& echoLog, Console& console, Settings& settings,
                                 std::string* failedCheck) {
    ConfigReader reader(configuration, echoLog, console, settings);
    const ConfigOutcome outcome = reader.read();
    // Set to an empty string when all checks passed. A FatalError leaves through read() above, so
    // the caller's string then stays as it was.
    if (failedCheck != nullptr) *failedCheck = reader.failed_check();
    return outcome;
}

}  // namespace skyflag
