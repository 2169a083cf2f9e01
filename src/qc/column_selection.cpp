/*
 * Fills a measurement record from the columns that the settings name, bringing the direct beam,
 * humidity and pressure to the form the tests expect. select_columns copies the plain quantities
 * itself and leaves those three to helpers. CosZ must already be in the record, because
 * select_direct scales the beam with it.
 */
#include "qc/column_selection.h"

namespace skyflag {

namespace {

// A column setting below 0 selects no column at all.
double column_or_missing(const LineSet& lineSet, int32_t column) {
    return column >= 0 ? lineSet.real(column) : kMissing;
}

void select_direct(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record) {
    const int32_t column = settings.a[3];
    if (settings.dirflg != 0) {  // the column already holds the horizontal component: no direct-normal reading
        const double horizontal = column_or_missing(lineSet, column);
        record.DIR = horizontal > settings.bdat ? horizontal : kMissing;
        record.DIRn = kMissing;
        return;
    }
    if (column < 0) {
        record.DIR = kMissing;
        record.DIRn = kMissing;
        return;
    }
    record.DIRn = lineSet.real(column);
    // DIRn keeps the reading as it came; only DIR gets the missing marker.
    if (record.DIRn <= settings.bdat) {
        record.DIR = kMissing;
    } else if (record.CosZ > 0.0) {
        // A beam of 800 with CosZ 0.5 gives 400 on the horizontal.
        record.DIR = record.DIRn * record.CosZ;
    } else {
        record.DIR = record.DIRn;  // sun down: kept unscaled
    }
}

double relative_humidity(const Settings& settings, const LineSet& lineSet) {
    double rh = lineSet.real(settings.a[8]);
    if (settings.rhf == 1) rh = rh * 100.0;  // the column holds a fraction
    // Small overshoots are pulled into the range and larger ones dropped: 104 becomes 100 and -3
    // becomes 0, while 112 and -6 become kMissing.
    if (rh >= 0.0) {
        if (rh > 110.0) return kMissing;
        if (rh > 100.0) return 100.0;
        return rh;
    }
    return rh < -5.0 ? kMissing : 0.0;
}

void select_pressure(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record) {
    record.Prs = lineSet.real(settings.a[9]);
    // kPa to hPa; a missing reading keeps its marker rather than becoming ten times the marker.
    if (settings.pflg == 1 && record.Prs > settings.bdat) record.Prs = record.Prs * 10.0;
    // Prs keeps the reading even when it is implausible; only PrsUsed falls back to dprs, also at
    // exactly minprs or 1100.
    record.PrsUsed = settings.minprs < record.Prs && record.Prs < 1100.0 ? record.Prs : settings.dprs;
}

}  // namespace

void select_columns(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record) {
    // A negative setting is handled for GSW, DIF and the direct beam only; the other column
    // numbers go to lineSet.real as they are.
    record.GSW = column_or_missing(lineSet, settings.a[1]);
    record.DIF = column_or_missing(lineSet, settings.a[2]);
    select_direct(settings, lineSet, record);
    record.SWup = lineSet.real(settings.a[4]);
    record.LWdn = lineSet.real(settings.a[5]);
    record.LWup = lineSet.real(settings.a[6]);
    record.Ta = lineSet.real(settings.a[7]);
    record.RH = relative_humidity(settings, lineSet);
    select_pressure(settings, lineSet, record);
    record.LWdTc = lineSet.real(settings.a[10]);
    record.LWdTd = lineSet.real(settings.a[11]);
    record.LWuTc = lineSet.real(settings.a[12]);
    record.LWuTd = lineSet.real(settings.a[13]);
}

}  // namespace skyflag
