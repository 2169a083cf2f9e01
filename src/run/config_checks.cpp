#include "run/config_checks.h"

#include <string>

#include "textio/free_form_write.h"

namespace skyflag {

namespace {

const std::string kExclamations50(50, '!');
const std::string kExclamations43(43, '!');

void count_box(Console& console, const char* message, int32_t value) {
    write_free(console, {kExclamations50});
    write_free(console, {message});
    write_free(console, {"!    Config setting =", value, "  !"});
    write_free(console, {"!           Exiting Program...                   !"});
    write_free(console, {kExclamations50});
}

bool column_in_range(int32_t column) { return column >= 1 && column <= 100; }

}  // namespace

bool check_integer_count(Console& console, int32_t numint) {
    if (numint <= 100) return true;
    count_box(console, "!  Number of integers in line set > max of 100   !", numint);
    return false;
}

bool check_real_count(Console& console, int32_t numrel) {
    if (numrel <= 100) return true;
    count_box(console, "!    Number of reals in line set > max of 100    !", numrel);
    return false;
}

// The date and time columns that the chosen layouts read must be columns of the line set; a layout outside
// 0..4 reads none (it is reported when the first record is decoded).
bool check_date_time_columns(Console& console, const Settings& s) {
    const int32_t dateColumns[5][3] = {{s.d1}, {s.d1, s.d2, s.d3}, {s.d1}, {s.d1}, {s.d1, s.d2}};
    const int dateCount[5] = {1, 3, 1, 1, 2};
    const int32_t timeColumns[5][2] = {{s.t1}, {s.t1, s.t2}, {s.t1}, {s.d1}, {s.t1}};
    const int timeCount[5] = {1, 2, 1, 1, 1};
    if (s.dattyp >= 0 && s.dattyp <= 4) {
        for (int k = 0; k < dateCount[s.dattyp]; ++k) {
            if (!column_in_range(dateColumns[s.dattyp][k])) {
                count_box(console, "!  Date column outside the line set (1 to 100)   !", dateColumns[s.dattyp][k]);
                return false;
            }
        }
    }
    if (s.timtyp >= 0 && s.timtyp <= 4) {
        for (int k = 0; k < timeCount[s.timtyp]; ++k) {
            if (!column_in_range(timeColumns[s.timtyp][k])) {
                count_box(console, "!  Time column outside the line set (1 to 100)   !", timeColumns[s.timtyp][k]);
                return false;
            }
        }
    }
    return true;
}

// Rows 5, 7 and 11 are lower limits, whose wider value must not be above the climatological one; rows 1 to 16
// otherwise are upper limits; row 17 has no order.
bool check_limit_row(Console& console, int row, double lim1, double lim2) {
    if (row > 16) return true;
    const bool lowerLimit = row == 5 || row == 7 || row == 11;
    const bool broken = lowerLimit ? lim2 > lim1 : lim2 < lim1;
    if (!broken) return true;
    write_free(console, {kExclamations43});
    write_free(console, {lowerLimit ? "   WARNING: Lim1 < Lim2" : "   WARNING: Lim1 > Lim2", int32_t{row}, lim1, lim2});
    write_free(console, {"   Terminating this run....."});
    return false;
}

void report_limit_order_failed(Console& console) { write_free(console, {kExclamations43}); }

// Stored configurations of high-altitude stations rely on the bounds 300 hPa and 500 hPa; the message keeps
// the wording operators know.
bool check_pressure(Console& console, double minprs, double dprs) {
    if (minprs >= 300.0 && dprs >= 500.0) return true;
    write_free(console, {"%%%%%%%%%%%%%%%%%   ERROR   %%%%%%%%%%%%%%%%%%%%"});
    write_free(console, {"  minprs < 500   or  default prs < 700:"});
    write_free(console, {"  minprs=", minprs});
    write_free(console, {"  dprs=", dprs});
    return false;
}

bool check_extra_column_count(Console& console, int32_t count) {
    if (count <= kMaxExtraColumns) return true;
    count_box(console, "!  Number of extra columns > max of 60           !", count);
    return false;
}

}  // namespace skyflag
