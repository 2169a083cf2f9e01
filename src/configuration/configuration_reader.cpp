/*
 * Reads the configuration entry by entry into settings, keeping an echo record and the place of
 * each value in the file. Entries carry no numbers in the file, so the order of the calls alone
 * decides which setting a value goes to, and some earlier values decide how many values a later
 * entry holds. An entry is read, echoed and then checked, so a refused value still shows in the
 * echo. A fault or failed check is first stored in the result and then thrown as ReadingEnds,
 * which read_configuration catches, so the caller gets a result with everything read up to that
 * point.
 */
#include "configuration/configuration_reader.h"

#include <initializer_list>
#include <span>
#include <string>

#include "configuration/entry_names.h"
#include "textio/fixed_layout.h"
#include "textio/free_form_write.h"

namespace skyflag {

namespace {

constexpr std::size_t kPathWidth = 200;
constexpr std::size_t kExtraColumnWidth = 12;
constexpr std::size_t kTitleWidth = 8;

// The configuration's lines, counted, so that a value and a fault can name their line.
class CountedLines final : public LineSource {
public:
    explicit CountedLines(LineSource& lines) : lines_(lines) {}
    bool next_line(std::string_view& line) override {
        if (!lines_.next_line(line)) return false;
        // Counts only lines that were delivered, so at the end of the file the count still names
        // the last line.
        ++count_;
        return true;
    }
    const std::string& name() const override { return lines_.name(); }
    long count() const { return count_; }

private:
    LineSource& lines_;
    long count_ = 0;
};

// The records of the echo log, kept.
class EchoRecords final : public RecordSink {
public:
    explicit EchoRecords(std::vector<std::string>& records) : records_(records) {}
    void write_record(std::string_view text) override { records_.emplace_back(text); }

private:
    std::vector<std::string>& records_;
};

// The end of the reading: a fault, or a check that failed.
struct ReadingEnds {};

class ConfigReader {
public:
    // s_ and log_ refer into the result object, so what has been read is already there whenever
    // the reading stops. That object must outlive the reader.
    ConfigReader(LineSource& configuration, ConfigurationRead& read)
        : cnf_(configuration), read_(read), s_(read.settings), log_(read.echo) {}

    void read();
    // A fault of the file itself (a read error, a line too long) while the current entry was read.
    void file_fault(const FatalError& error) {
        // The exception can come out of a read in any entry, so entry_ tells which one it was. The
        // error is kept as thrown, while fail() builds its own.
        read_.fault =
            ConfigurationFault{entry_, entry_names(entry_, s_), cnf_.count(), fatal_reason(error.code()), error};
    }

private:
    // One entry: one free-form statement into the given settings (integers first, then reals).
    void entry(int number, std::initializer_list<int32_t*> integers, std::initializer_list<double*> reals = {});
    // The fault ending the reading of the entry.
    [[noreturn]] void fail(FatalCode code, int number) const;
    [[noreturn]] void check_failed(FailedCheck check) const;
    void check(const std::optional<FailedCheck>& check) const {
        if (check) check_failed(*check);
    }
    void echo(std::initializer_list<Item> items) { write_free(log_, items); }
    void echo_fixed(const Layout& layout, std::initializer_list<Item> items);

    void read_path();
    void read_layout();
    void read_columns_and_switches();
    void read_limit_rows();
    void read_infrared_loss_entries();
    void read_extra_columns();

    CountedLines cnf_;
    ConfigurationRead& read_;
    Settings& s_;
    EchoRecords log_;
    std::string scratch_;
    // Starts at 1 because read_path does not go through entry(), which sets it for the numbered
    // entries after it.
    int entry_ = 1;  // the entry being read
};

void ConfigReader::fail(FatalCode code, int number) const {
    const std::string names = entry_names(number, s_);
    const std::string line =
        (code == FatalCode::UnexpectedEnd ? "after line " : "line ") + std::to_string(cnf_.count());
    const std::string reason =
        code == FatalCode::UnexpectedEnd ? "the file ends before the entry is complete" : fatal_reason(code);
    read_.fault = ConfigurationFault{
        number, names, cnf_.count(), reason,
        FatalError(code, cnf_.name(),
                   line + " (entry " + std::to_string(number) + ", " + names + "); the echo log " + kConfigEchoLog +
                       " shows the entries read before it")};
    throw ReadingEnds{};
}

void ConfigReader::check_failed(FailedCheck check) const {
    // A check made straight after its entry has no line yet and gets the one just read. A
    // limit-order failure arrives with its own line, because the reading has moved on since the
    // broken row.
    if (check.line == 0) check.line = cnf_.count();
    read_.failedCheck = std::move(check);
    throw ReadingEnds{};
}

void ConfigReader::entry(int number, std::initializer_list<int32_t*> integers, std::initializer_list<double*> reals) {
    // An entry holds at most four values, integers and reals together, because places has room for
    // four; a wider entry needs larger arrays. The current settings are copied in first, so an
    // item the read leaves untouched keeps its earlier value when copied back.
    int32_t ints[4];
    double dbls[4];
    ItemPlace places[4];
    std::size_t i = 0, r = 0;
    for (int32_t* p : integers) ints[i++] = *p;
    for (double* p : reals) dbls[r++] = *p;
    entry_ = number;
    const long before = cnf_.count();
    const ReadResult result =
        read_free(cnf_, std::span<int32_t>(ints, i), std::span<double>(dbls, r), std::span<ItemPlace>(places, i + r));
    // Values read before a failure are kept, as the echo log and any later message would show them.
    i = r = 0;
    for (int32_t* p : integers) *p = ints[i++];
    for (double* p : reals) *p = dbls[r++];
    EntryPlace place{number, before + 1, cnf_.count(), {}};
    for (std::size_t k = 0; k < i + r; ++k) {
        ItemPlace value = places[k];
        if (value.line != 0) value.line += before;
        place.values.push_back(value);
    }
    // Recorded before the outcome is tested, so an entry that fails here has its place in the
    // result too.
    read_.places.push_back(std::move(place));
    if (result.outcome == ReadOutcome::EndOfFile) fail(FatalCode::UnexpectedEnd, number);
    if (result.outcome == ReadOutcome::Error) fail(result.error, number);
}

void ConfigReader::echo_fixed(const Layout& layout, std::initializer_list<Item> items) {
    write_fixed(log_, layout, std::span<const Item>(items.begin(), items.size()), scratch_);
}

// The data directory: everything from the first "*" on is a comment, and the blanks before it are removed (the
// run's console shows each removal).
void ConfigReader::read_path() {
    std::string_view line;
    if (!cnf_.next_line(line)) fail(FatalCode::UnexpectedEnd, 1);
    // For "data/ham *note" the text before the star is "data/ham " and goes to pathText, while
    // path becomes "data/ham". Without a star in the text read, both are empty, but pathText is
    // still set, which tells this case from a first line that could not be read.
    const std::string text = read_text(line, kPathWidth, kPathWidth);
    const std::size_t star = text.find('*');
    const std::string before = star == std::string::npos ? std::string() : text.substr(0, star);
    const std::size_t end = before.find_last_not_of(' ');
    s_.path = end == std::string::npos ? std::string() : before.substr(0, end + 1);
    read_.pathText = before;
    read_.places.push_back({1, 1, 1, {{1, 0, s_.path.size()}}});
    echo({"  path= <", s_.path, ">"});
}

void ConfigReader::read_layout() {
    entry(2, {}, {&s_.slat});
    echo({"  slat= ", s_.slat});
    entry(3, {}, {&s_.xlong});
    echo({"  xlong= ", s_.xlong});
    entry(4, {&s_.nh});
    echo({"  nh= ", s_.nh});
    entry(5, {&s_.numint});
    echo({"  numint= ", s_.numint});
    check(check_integer_count(s_.numint));
    entry(6, {&s_.numrel});
    echo({"  numrel= ", s_.numrel});
    check(check_real_count(s_.numrel));
    entry(7, {&s_.dattyp});
    echo({"  dattyp= ", s_.dattyp});
    // The date layout decides how many columns entry 8 holds, so it has to be read first; an
    // unknown layout takes the one-column form. The writer has the same branches, and the two must
    // stay alike.
    if (s_.dattyp == 1) {
        entry(8, {&s_.d1, &s_.d2, &s_.d3});
        echo({"  d1,d2,d3= ", s_.d1, s_.d2, s_.d3});
    } else if (s_.dattyp == 4) {
        entry(8, {&s_.d1, &s_.d2});
        echo({"  d1,d2= ", s_.d1, s_.d2});
    } else {
        entry(8, {&s_.d1});
        echo({" d1= ", s_.d1});
    }
    entry(9, {&s_.timtyp});
    echo({"  timtyp= ", s_.timtyp});
    if (s_.timtyp == 1) {
        entry(10, {&s_.t1, &s_.t2});
        echo({"  t1,t2= ", s_.t1, s_.t2});
    } else {
        entry(10, {&s_.t1});
        echo({"  t1= ", s_.t1});
    }
    // Waits until entry 10 is read because time layout 3 uses d1 from entry 8. A bad date column
    // is therefore reported with the line where entry 10 ended.
    check(check_date_time_columns(s_));
    entry(11, {&s_.ip5});
    echo({"  ip5= ", s_.ip5});
}

void ConfigReader::read_columns_and_switches() {
    // The entry number is the index plus 11, so a1 is entry 12 and a13 is entry 24. a8 and a9
    // stand outside the loops because each shares its entry with a second setting.
    for (int i = 1; i <= 7; ++i) {
        entry(11 + i, {&s_.a[i]});
        echo({"  a" + std::to_string(i) + "= ", s_.a[i]});
    }
    entry(19, {&s_.a[8], &s_.rhf});
    echo({"  a8,rhf= ", s_.a[8], s_.rhf});
    entry(20, {&s_.a[9], &s_.pflg});
    echo({"  a9,pflg= ", s_.a[9], s_.pflg});
    for (int i = 10; i <= 13; ++i) {
        entry(11 + i, {&s_.a[i]});
        echo({"  a" + std::to_string(i) + "= ", s_.a[i]});
    }
    entry(25, {&s_.tflg});
    echo({"  tflg= ", s_.tflg});
    entry(26, {&s_.tdflg});
    echo({"  tdflg= ", s_.tdflg});
    entry(27, {}, {&s_.tslim});
    echo({"  tslim= ", s_.tslim});
    entry(28, {&s_.dirflg});
    echo({"  dirflg= ", s_.dirflg});
    entry(29, {&s_.skip});
    echo({"  skip= ", s_.skip});
    entry(30, {&s_.dyflg, &s_.dnflg});
    echo({"  dyflg,dnflg= ", s_.dyflg, s_.dnflg});
    entry(31, {&s_.aflg});
    echo({"  aflg= ", s_.aflg});
    entry(32, {}, {&s_.bdat});
    echo({"  bdat= ", s_.bdat});
    entry(33, {&s_.qclim, &s_.SWlim});
    echo({"  qclim, SWlim= ", s_.qclim, s_.SWlim});
    entry(34, {&s_.qflg, &s_.trflg});
    echo({"  qflg= ", s_.qflg});
    echo({"  trflg= ", s_.trflg});
}

// Rows 1..17 hold two values, rows 18..21 one. Every broken row is reported; the reading ends after row 21.
void ConfigReader::read_limit_rows() {
    for (int i = 1; i <= 17; ++i) {
        entry(34 + i, {}, {&s_.cf[i], &s_.cf2[i]});
        echo({"  i,cf(i),cf2(i)= ", int32_t{i}, s_.cf[i], s_.cf2[i]});
        if (auto broken = check_limit_row(i, s_.cf[i], s_.cf2[i])) {
            // Noted now, because the count will have moved on by the time the failure is raised
            // after row 21.
            broken->line = cnf_.count();
            read_.brokenRows.push_back(*broken);
        }
    }
    for (int i = 18; i <= 21; ++i) {
        entry(34 + i, {}, {&s_.cf[i]});
        echo({"  i,cf(i)= ", int32_t{i}, s_.cf[i]});
    }
    if (read_.brokenRows.empty()) return;
    // Entry and line come from the first broken row, while rows takes a copy of them all. With
    // rows 3 and 7 broken, the failure names entry 37 and lists both.
    FailedCheck order;
    order.kind = CheckKind::LimitOrder;
    order.entry = 34 + read_.brokenRows.front().row;
    order.line = read_.brokenRows.front().line;
    order.rows = read_.brokenRows;
    check_failed(std::move(order));
}

void ConfigReader::read_infrared_loss_entries() {
    // These entries are echoed in fixed columns: a label, for the switch lines an integer 4 wide,
    // then two reals 12 wide with 6 decimals. The items passed must match the layout in kind and
    // order.
    static const Layout switchLayout("A,I4,2F12.6");
    static const Layout coefficientLayout("A,2F12.6");
    entry(59, {&s_.irl1}, {&s_.irc1m, &s_.irc1d});
    echo_fixed(switchLayout, {"  irl1,irc1m,irc1d= ", s_.irl1, s_.irc1m, s_.irc1d});
    entry(60, {}, {&s_.difm1, &s_.difm2, &s_.difd1, &s_.difd2});
    echo_fixed(coefficientLayout, {"Dif ir loss full corr moist: ", s_.difm1, s_.difm2});
    echo_fixed(coefficientLayout, {"Dif ir loss full corr dry: ", s_.difd1, s_.difd2});
    entry(61, {&s_.irl2}, {&s_.irc2m, &s_.irc2d});
    echo_fixed(switchLayout, {"  irl2,irc2m,irc2d= ", s_.irl2, s_.irc2m, s_.irc2d});
    entry(62, {}, {&s_.gswm1, &s_.gswm2, &s_.gswd1, &s_.gswd2});
    echo_fixed(coefficientLayout, {"GSW ir loss full corr moist: ", s_.gswm1, s_.gswm2});
    echo_fixed(coefficientLayout, {"GSW ir loss full corr dry: ", s_.gswd1, s_.gswd2});
}

// Extra-column lines: within the first 12 characters, a column number, one blank, and a title of which the
// first 8 characters count. The end of the file among these lines ends them without an error.
void ConfigReader::read_extra_columns() {
    // The check after entry 63 has already limited enum to kMaxExtraColumns, which bounds the
    // index here. Zero or a negative count reads no line.
    for (int i = 1; i <= s_.enum_; ++i) {
        const int number = kFirstExtraColumnEntry + i - 1;
        entry_ = number;
        std::string_view line;
        if (!cnf_.next_line(line)) return;
        const std::string field = read_text(line, kExtraColumnWidth, kExtraColumnWidth);
        const std::size_t blank = field.find(' ');
        std::string title;
        EntryPlace place{number, cnf_.count(), cnf_.count(), {{}}};
        // A blank line is allowed: the column keeps the value it had, the title is read from an
        // empty text, and the entry is still placed and echoed.
        if (field.find_first_not_of(' ') != std::string::npos) {
            const ReadResult result = read_free(field.substr(0, blank), std::span<int32_t>(&s_.e[i], 1), {});
            if (!result.ok()) {
                read_.places.push_back(std::move(place));
                // Only the field ran out here, not the file, so a read without an error code
                // counts as an unreadable number. fail() does not return, so the place moved away
                // above is not used again.
                fail(result.outcome == ReadOutcome::Error ? result.error : FatalCode::UnreadableNumber, number);
            }
            // "14 Tair" has its first blank at 2, so the value covers characters 0 to 2 and the
            // title starts at the next non-blank, giving "Tair".
            place.values.front() = {cnf_.count(), 0, blank == std::string::npos ? field.size() : blank};
            if (blank != std::string::npos) {
                const std::size_t start = field.find_first_not_of(' ', blank);
                if (start != std::string::npos) title = field.substr(start);
            }
        }
        read_.places.push_back(std::move(place));
        // The 12-character field can leave more title than is kept: "7 Longwave2" gives
        // "Longwave".
        title = read_text(title, kTitleWidth, kTitleWidth);
        std::copy(title.begin(), title.end(), s_.hdr[i].begin());
        echo({"  i,e(i),hdr(i)= ", int32_t{i}, s_.e[i], " ", std::string_view(s_.hdr[i].data(), kTitleWidth)});
    }
}

void ConfigReader::read() {
    read_path();
    read_layout();
    read_columns_and_switches();
    read_limit_rows();
    entry(56, {}, {&s_.cswa});
    echo({"  cswa= ", s_.cswa});
    entry(57, {}, {&s_.cswb});
    echo({"  cswb= ", s_.cswb});
    entry(58, {}, {&s_.minprs, &s_.dprs});
    echo({"  minprs, dprs= ", s_.minprs, s_.dprs});
    check(check_pressure(s_.minprs, s_.dprs));
    read_infrared_loss_entries();
    entry(63, {&s_.enum_});
    echo({"  enum= ", s_.enum_});
    check(check_extra_column_count(s_.enum_));
    read_extra_columns();
}

}  // namespace

ConfigurationRead read_configuration(LineSource& configuration) {
    ConfigurationRead read;
    ConfigReader reader(configuration, read);
    try {
        // ReadingEnds needs no handling because its cause is already in the result. A FatalError
        // thrown by the line source has not been stored yet, so file_fault does that.
        reader.read();
    } catch (const ReadingEnds&) {
    } catch (const FatalError& error) {
        reader.file_fault(error);
    }
    return read;
}

}  // namespace skyflag
