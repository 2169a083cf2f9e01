/*
 * Takes one line set through decoding, the order check, the solar position and the tests,
 * returning at the first step that fails, so the counters change only for a tested record. The
 * order check follows both decodings, since a late time can move the date.
 */
#include "engine/record_qc.h"

#include "qc/record_tests.h"
#include "solar/solar_position.h"

namespace skyflag {

namespace {

// Meant for results other than Accepted: whatever is not OutOfRange becomes an invalid layout.
RecordVerdict date_verdict(Decoded decoded) {
    return decoded == Decoded::OutOfRange ? RecordVerdict::DateOutOfRange : RecordVerdict::InvalidDateLayout;
}

RecordVerdict time_verdict(Decoded decoded) {
    return decoded == Decoded::OutOfRange ? RecordVerdict::TimeOutOfRange : RecordVerdict::InvalidTimeLayout;
}

}  // namespace

RecordVerdict qc_record(const Settings& settings, const LineSet& lineSet, MeasurementRecord& record,
                        FileCounters& counters, RecordClock* order) {
    const Decoded date = decode_date(settings, lineSet, record);
    if (date != Decoded::Accepted) return date_verdict(date);
    const Decoded time = decode_time(settings, lineSet, record);
    if (time != Decoded::Accepted) return time_verdict(time);
    if (order != nullptr && !accept_in_order(record, *order)) return RecordVerdict::NotInOrder;
    compute_solar_position(settings, record);
    record.qc.fill(0);
    run_record_tests(settings, lineSet, record, counters);
    return RecordVerdict::Tested;
}

}  // namespace skyflag
