#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/fatal_error.h"
#include "textio/record_stream.h"

namespace skyflag {

enum class ReadOutcome { Ok, EndOfFile, Error };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Ok;
    FatalCode error = FatalCode::UnreadableNumber;  // the reason, when outcome is Error

    bool ok() const { return outcome == ReadOutcome::Ok; }
};

// Free-form read of one statement: the integers, then the reals, from values separated by blanks, tabs or
// commas, starting at the next record and going on to further records as needed; the rest of the last record
// is skipped. A null value (two commas, r*) or a slash leaves items as they were. An empty statement consumes
// one record. Values read before an end of file or an error stay in the items.
ReadResult read_free(LineSource& source, std::span<int32_t> integers, std::span<double> reals);

// Where an item's value stands in the statement: its line (1 for the statement's first) and columns [begin, end)
// of the number's text in that line (a repeat count excluded); line 0 for an item that no value set.
struct ItemPlace {
    long line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};
// The same statement, with the place of each item (integers first, then reals) in `places`.
ReadResult read_free(LineSource& source, std::span<int32_t> integers, std::span<double> reals,
                     std::span<ItemPlace> places);
// The same statement over a single record held in memory: running past its end is the end-of-file outcome.
ReadResult read_free(std::string_view record, std::span<int32_t> integers, std::span<double> reals);

// Fixed-layout text read (A or Aw): the first `width` characters of the record, blank-padded when it is
// shorter, stored in an item of `length` characters (blank-padded, or the right-most `length` of the `width`).
std::string read_text(std::string_view record, std::size_t width, std::size_t length);

}  // namespace skyflag
