/*
 * Tells the operator about a record whose date or time cannot be used. The two ask functions print
 * the settings and record values involved, add column values for certain layouts, and turn the
 * typed answer into an OperatorChoice. The two report functions print and pause but return
 * nothing, so ending the run is left to their caller. The record, settings and line set are only
 * read here.
 */
#include "pipeline/date_time_diagnostics.h"

#include "textio/free_form_read.h"
#include "textio/free_form_write.h"

namespace skyflag {

namespace {

void date_problem_line(Console& console, const Settings& s, const MeasurementRecord& r) {
    write_free(console, {"  Problem reading date! date, Dattyp, d1, d2 d3: ", r.Date, s.dattyp, s.d1, s.d2, s.d3});
}

void time_problem_line(Console& console, const Settings& s, const MeasurementRecord& r) {
    write_free(console, {"  Problem reading time! date,time,timtyp,t1,t2: ", r.Date, r.Time, s.timtyp, s.t1, s.t2});
}

// Only one character of the reply is examined, in either case, so "Skip" counts as "s".
OperatorChoice ask_operator(Console& console) {
    write_free(console, {" continue (c), skip file (s), or end program (e)? "});
    std::string_view line;
    console.next_line(line);
    const char answer = read_text(line, 1, 1)[0];
    if (answer == 'c' || answer == 'C') return OperatorChoice::NextRecord;
    if (answer == 's' || answer == 'S') return OperatorChoice::SkipFile;
    return OperatorChoice::EndRun;
}

}  // namespace

OperatorChoice ask_about_bad_date(Console& console, const Settings& s, const LineSet& ls, const MeasurementRecord& r) {
    date_problem_line(console, s, r);
    // d1 is used as a real column number only under layout 2, so the column is looked up only
    // then.
    if (s.dattyp == 2) write_free(console, {" X(D1):", ls.real(s.d1)});
    return ask_operator(console);
}

OperatorChoice ask_about_bad_time(Console& console, const Settings& s, const LineSet& ls, const MeasurementRecord& r) {
    time_problem_line(console, s, r);
    // Under layout 4, t1 is an integer column number; its raw value is shown beside the record's
    // hr and minit.
    if (s.timtyp == 4) {
        write_free(console, {" in time: ", ls.integer(s.t1)});
        write_free(console, {" hr,minit: ", r.hr, r.minit});
    }
    if (s.dattyp == 2) write_free(console, {" X(D1),ncdxtim:", ls.real(s.d1), r.ncdxtim});
    return ask_operator(console);
}

void report_invalid_date_layout(Console& console, const Settings& s, const MeasurementRecord& r) {
    date_problem_line(console, s, r);
    console.pause();
}

void report_invalid_time_layout(Console& console, const Settings& s, const LineSet& ls, const MeasurementRecord& r) {
    time_problem_line(console, s, r);
    if (s.dattyp == 2) write_free(console, {" X(D1):", ls.real(s.d1)});
    console.pause();
}

}  // namespace skyflag
