/*
 * Static catalogue of the record's flags: what each one tests, the quantities it concerns, and the
 * token, wording, counter and limit behind its codes. Small constexpr builders produce the codes
 * that several tests share, per-flag arrays collect them, and kFlags ties each array to a title
 * and a quantity list. Nothing here runs a test, so codes and names must be kept in step by hand
 * with the functions that set them. Counters are held as text, so the compiler does not catch a
 * misspelt one.
 */
#include "qc/flag_table.h"

namespace skyflag {

namespace {

// The token must stay free of blanks, since netCDF flag_meanings separates its entries by spaces;
// the wording has no such rule.
constexpr FlagCode kNotTested{-1, "not_tested", "not tested", "", ""};
constexpr FlagCode kPassed{0, "passed", "passed", "", ""};

// The codes of the limit tests of the six radiation quantities (the configurable minimum only for the longwave),
// then those shared by other tests.
using SV = std::string_view;
// Codes 1 to 6 pair up by severity, odd for a minimum and even for a maximum: 1/2 configurable,
// 3/4 extremely rare, 5/6 physically possible. The numbers match those returned by minimum_code
// and maximum_code, so changing one here alone would mislabel the flags.
constexpr FlagCode below_c(SV counter, SV limit) {
    return {1, "below_configurable_min", "below configurable min", counter, limit};
}
constexpr FlagCode above_c(SV counter, SV limit) {
    return {2, "above_configurable_max", "above configurable max", counter, limit};
}
constexpr FlagCode below_e(SV counter, SV limit) {
    return {3, "below_extremely_rare_min", "below extremely rare min", counter, limit};
}
constexpr FlagCode above_e(SV counter, SV limit) {
    return {4, "above_extremely_rare_max", "above extremely rare max", counter, limit};
}
constexpr FlagCode below_p(SV counter, SV limit) {
    return {5, "below_physically_possible_min", "below physically possible min", counter, limit};
}
constexpr FlagCode above_p(SV counter, SV limit) {
    return {6, "above_physically_possible_max", "above physically possible max", counter, limit};
}
constexpr FlagCode kTracker{9, "tracker_off_the_sun", "tracker off the sun", "nqc3", ""};
constexpr FlagCode ratio_low_sun(SV counter) {
    return {1, "outside_bounds_zenith_up_to_75", "outside bounds, Z <= 75", counter, ""};
}
constexpr FlagCode ratio_high_sun(SV counter) {
    return {2, "outside_bounds_zenith_75_to_93", "outside bounds, 75 < Z < 93", counter, ""};
}
// Codes 3 and 4 here are the two sides returned by bound_code, not the extremely rare pair of the
// limit tests; a code has meaning only together with its flag.
constexpr FlagCode below_bound(SV counter, SV limit) {
    return {3, "below_lower_bound", "below lower bound", counter, limit};
}
constexpr FlagCode above_bound(SV counter, SV limit) {
    return {4, "above_upper_bound", "above upper bound", counter, limit};
}

// Position is not code: -1 sits at index 0 and 0 at index 1, so a reader has to search for the
// matching code. Code 1 is absent because the shortwave quantities have no configurable minimum.
constexpr FlagCode kQc1[] = {kNotTested, kPassed, above_c("cqc1", "CGSWmax"), below_e("eqc1", "EGSWmin"),
                             above_e("eqc2", "EGSWmax"), below_p("pqc1", "PGSWmin"), above_p("pqc2", "PGSWmax")};
// Code 8 shares pqc3 with code 5 because limit_code lets the Rayleigh failure replace the minimum
// chain and bumps the same counter. A maximum failure still overrides the stored code, so pqc3 can
// rise while qc2 shows 2, 4 or 6.
constexpr FlagCode kQc2[] = {kNotTested, kPassed, above_c("cqc2", "CDifmax"), below_e("eqc3", "EDifmin"),
                             above_e("eqc4", "EDifmax"), below_p("pqc3", "PDifmin"), above_p("pqc4", "PDifmax"),
                             FlagCode{8, "below_rayleigh_limit", "below Rayleigh limit", "pqc3", "RLim"}, kTracker};
constexpr FlagCode kQc3[] = {kNotTested, kPassed, above_c("cqc3", "CDirmax"), below_e("eqc5", "EDirmin"),
                             above_e("eqc6", "EDirmax"), below_p("pqc5", "PDirmin"), above_p("pqc6", "PDirmax"),
                             kTracker};
constexpr FlagCode kQc4[] = {kNotTested, kPassed, above_c("cqc4", "CSWupmax"), below_e("eqc7", "ESWupmin"),
                             above_e("eqc8", "ESWupmax"), below_p("pqc7", "PSWupmin"), above_p("pqc8", "PSWupmax")};
// The minimum chain stops at its first failure, physical limit first: an LWdn of 35 is below 40
// and counts in pqc9, not also in eqc9 or cqc5.
constexpr FlagCode kQc5[] = {kNotTested, kPassed, below_c("cqc5", "CLWdnmin"), above_c("cqc6", "CLWdnmax"),
                             below_e("eqc9", "ELWdnmin"), above_e("eqc10", "ELWdnmax"), below_p("pqc9", "PLWdnmin"),
                             above_p("pqc10", "PLWdnmax")};
constexpr FlagCode kQc6[] = {kNotTested, kPassed, below_c("cqc7", "CLWupmin"), above_c("cqc8", "CLWupmax"),
                             below_e("eqc11", "ELWupmin"), above_e("eqc12", "ELWupmax"),
                             below_p("pqc11", "PLWupmin"), above_p("pqc12", "PLWupmax")};
constexpr FlagCode kQc7[] = {kNotTested, kPassed, ratio_low_sun("nqc1"), ratio_high_sun("nqc1")};
constexpr FlagCode kQc8[] = {kNotTested, kPassed, ratio_low_sun("nqc2"), ratio_high_sun("nqc2")};
// Codes 1 to 4 reuse cqc9 without snow and cqc10 with snow at both severities, so the counters
// separate the surface while the code separates the limit.
constexpr FlagCode kQc9[] = {
    kNotTested, kPassed,
    {1, "above_albedo_limit_configurable_no_snow", "above albedo limit (C), no snow", "cqc9", "CSWupmxn"},
    {2, "above_albedo_limit_configurable_snow", "above albedo limit (C), snow", "cqc10", "CSWupmxs"},
    {3, "above_albedo_limit_extremely_rare_no_snow", "above albedo limit (E), no snow", "cqc9", "ESWupmxn"},
    {4, "above_albedo_limit_extremely_rare_snow", "above albedo limit (E), snow", "cqc10", "ESWupmxs"},
    {5, "above_shortwave_down_plus_25", "above shortwave down + 25", "nqc4", ""},
    {6, "above_shortwave_down_and_global_plus_25", "above shortwave down and GSW + 25", "nqc4", ""}};
constexpr FlagCode kQc10[] = {kNotTested, kPassed, below_c("cqc11", "CLdnTmin"), above_c("cqc12", "CLdnTmax"),
                              below_e("nqc5", "LWdnTmin"), above_e("nqc6", "LWdnTmax")};
constexpr FlagCode kQc11[] = {kNotTested, kPassed, below_c("cqc13", "CLupTmin"), above_c("cqc14", "CLupTmax"),
                              below_e("nqc7", "LwupTmin"), above_e("nqc8", "LwupTmax")};
constexpr FlagCode kQc12[] = {kNotTested, kPassed, below_c("cqc15", "Lup-Clim"), above_c("cqc16", "Lup+Clim"),
                              below_e("nqc9", "Lup-Lm2"), above_e("nqc10", "Lup+Lm2")};
// One limit name serves both sides since TacdLdn is a half-width around Ta: with Ta 280 and
// TacdLdn 10, code 3 means below 270 and code 4 above 290.
constexpr FlagCode kDownwardAgainstAir[] = {kNotTested, kPassed, below_bound("cqc17", "TacdLdn"),
                                            above_bound("cqc17", "TacdLdn")};
constexpr FlagCode kUpwardAgainstAir[] = {kNotTested, kPassed, below_bound("cqc17", "TacdLup"),
                                          above_bound("cqc17", "TacdLup")};
constexpr FlagCode kCaseMinusDome[] = {kNotTested, kPassed, below_bound("cqc18", "Tc-TdMin"),
                                       above_bound("cqc18", "Tc-TdMax")};
constexpr FlagCode kQc19[] = {
    {-1, "not_tested", "no air temperature column", "", ""}, kPassed,
    {3, "outside_temperature_range", "outside temperature range", "cqc19", ""},
    {4, "more_than_20_K_from_mean_pyrgeometer_temperature", "more than 20 K from AvgLWT", "cqc19", ""}};
// These codes tell how a value was treated, not which limit it failed. They match
// IrLossCorrection, where net-infrared-only is the full code plus 2: dry 1 becomes 3, moist 2
// becomes 4.
constexpr FlagCode kCorrection[] = {
    {-1, "no_correction_possible_value_missing", "no correction possible (value removed)", "", ""},
    {0, "not_corrected", "not corrected", "", ""},
    {1, "full_correction_dry", "full correction, dry", "", ""},
    {2, "full_correction_moist", "full correction, moist", "", ""},
    {3, "net_infrared_correction_dry", "net infrared correction only, dry", "", ""},
    {4, "net_infrared_correction_moist", "net infrared correction only, moist", "", ""}};


// The quantity lists are named arrays because FlagMeaning keeps only a span; a temporary list
// would leave it dangling.
constexpr std::string_view kGsw[] = {"GSW"};
constexpr std::string_view kDif[] = {"DIF"};
constexpr std::string_view kDir[] = {"DIR"};
constexpr std::string_view kSwup[] = {"SWup"};
constexpr std::string_view kLwdn[] = {"LWdn"};
constexpr std::string_view kLwup[] = {"LWup"};
constexpr std::string_view kGlobalAndSum[] = {"GSW", "DIF", "DIR"};
constexpr std::string_view kDiffuseRatio[] = {"DIF", "GSW"};
constexpr std::string_view kLongwavePair[] = {"LWdn", "LWup"};
// The flag filter removes the longwave of the pyrgeometer whose temperatures fail.
constexpr std::string_view kLwdTc[] = {"LWdTc", "LWdn"};
constexpr std::string_view kLwdTd[] = {"LWdTd", "LWdn"};
constexpr std::string_view kLwuTc[] = {"LWuTc", "LWup"};
constexpr std::string_view kLwuTd[] = {"LWuTd", "LWup"};
constexpr std::string_view kDownwardPyrgeometer[] = {"LWdTc", "LWdTd", "LWdn"};
constexpr std::string_view kUpwardPyrgeometer[] = {"LWuTc", "LWuTd", "LWup"};
constexpr std::string_view kTa[] = {"Ta"};
constexpr std::string_view kGswCorrected[] = {"GSW", "GSWCorr"};
constexpr std::string_view kDifCorrected[] = {"DIF", "DifCorr"};

// Entries follow the record line, so qcN sits at index N - 1 (qc13 at 12), with gflg at 19 and
// dflg at 20. Inserting or moving one shifts the rest for a reader that pairs them by position.
constexpr FlagMeaning kFlags[] = {
    {"qc1", "GSW limits", kGsw, kQc1},
    {"qc2", "DIF limits, Rayleigh limit, tracker", kDif, kQc2},
    {"qc3", "DIR limits, tracker", kDir, kQc3},
    {"qc4", "SWup limits", kSwup, kQc4},
    {"qc5", "LWdn limits", kLwdn, kQc5},
    {"qc6", "LWup limits", kLwup, kQc6},
    {"qc7", "GSW against DIR + DIF", kGlobalAndSum, kQc7},
    {"qc8", "DIF / GSW", kDiffuseRatio, kQc8},
    {"qc9", "SWup against downwelling shortwave", kSwup, kQc9},
    {"qc10", "LWdn against air temperature", kLwdn, kQc10},
    {"qc11", "LWup against air temperature", kLwup, kQc11},
    {"qc12", "LWdn against LWup", kLongwavePair, kQc12},
    {"qc13", "LWdTc against Ta", kLwdTc, kDownwardAgainstAir},
    {"qc14", "LWdTd against Ta", kLwdTd, kDownwardAgainstAir},
    {"qc15", "LWuTc against Ta", kLwuTc, kUpwardAgainstAir},
    {"qc16", "LWuTd against Ta", kLwuTd, kUpwardAgainstAir},
    {"qc17", "case minus dome, downward pyrgeometer", kDownwardPyrgeometer, kCaseMinusDome},
    {"qc18", "case minus dome, upward pyrgeometer", kUpwardPyrgeometer, kCaseMinusDome},
    {"qc19", "Ta range and against AvgLWT", kTa, kQc19},
    {"gflg", "infrared-loss correction of GSW", kGswCorrected, kCorrection},
    {"dflg", "infrared-loss correction of DIF", kDifCorrected, kCorrection},
};

}  // namespace

std::span<const FlagMeaning> flag_table() { return kFlags; }

}  // namespace skyflag
