/*
 * Turns the result of a finished configuration read into console lines, without changing the
 * settings or deciding whether the run goes on. The order is fixed: first the path, then the
 * broken limit rows, then the failed check, whose message ends in a pause. The row and check
 * output share one frame, so the two parts depend on that order.
 */
#include "run/configuration_console.h"

#include <string>

#include "textio/free_form_write.h"

namespace skyflag {

namespace {

const std::string kExclamations50(50, '!');
const std::string kExclamations43(43, '!');

// Writes one line for each trailing blank, longest text first: "data/" with two blanks after it
// gives "data/  <<", then "data/ <<". Without a path text, even the closing "path=" line is left
// out.
void show_path(Console& console, const ConfigurationRead& read) {
    if (!read.pathText) return;
    const std::string& text = *read.pathText;
    for (std::size_t n = text.size(); n > 0 && text[n - 1] == ' '; --n) write_free(console, {text.substr(0, n) + "<<"});
    write_free(console, {"  path= <", read.settings.path, ">"});
}

void show_broken_row(Console& console, const BrokenLimitRow& row) {
    // A row opens with a rule but writes none after itself. Two broken rows give rule, row, rule,
    // row, and the LimitOrder case adds the last rule.
    write_free(console, {kExclamations43});
    write_free(console, {row.lower_limit() ? "   WARNING: Lim1 < Lim2" : "   WARNING: Lim1 > Lim2", int32_t{row.row},
                         row.lim1, row.lim2});
    write_free(console, {"   Terminating this run....."});
}

// The message must come padded to 50 characters with its own "!" at both ends, or the box loses
// its right edge.
void count_box(Console& console, const char* message, int32_t value) {
    write_free(console, {kExclamations50});
    write_free(console, {message});
    write_free(console, {"!    Config setting =", value, "  !"});
    write_free(console, {"!           Exiting Program...                   !"});
    write_free(console, {kExclamations50});
}

void show_failed_check(Console& console, const FailedCheck& check) {
    switch (check.kind) {
        case CheckKind::IntegerCount:
            count_box(console, "!  Number of integers in line set > max of 100   !", check.value);
            break;
        case CheckKind::RealCount:
            count_box(console, "!    Number of reals in line set > max of 100    !", check.value);
            break;
        case CheckKind::DateColumn:
            count_box(console, "!  Date column outside the line set (1 to 100)   !", check.value);
            break;
        case CheckKind::TimeColumn:
            count_box(console, "!  Time column outside the line set (1 to 100)   !", check.value);
            break;
        case CheckKind::LimitOrder:
            write_free(console, {kExclamations43});  // the closing rule after row 21
            break;
        case CheckKind::Pressure:
            // The wording operators know, though the bounds are 300 hPa and 500 hPa.
            write_free(console, {"%%%%%%%%%%%%%%%%%   ERROR   %%%%%%%%%%%%%%%%%%%%"});
            write_free(console, {"  minprs < 500   or  default prs < 700:"});
            write_free(console, {"  minprs=", check.minprs});
            write_free(console, {"  dprs=", check.dprs});
            break;
        case CheckKind::ExtraColumnCount:
            count_box(console, "!  Number of extra columns > max of 60           !", check.value);
            break;
    }
    // Every kind of check ends here, so the operator can read the message before the run ends.
    console.pause();
}

}  // namespace

void show_configuration_read(Console& console, const ConfigurationRead& read) {
    show_path(console, read);
    for (const BrokenLimitRow& row : read.brokenRows) show_broken_row(console, row);
    if (read.failedCheck) show_failed_check(console, *read.failedCheck);
}

}  // namespace skyflag
