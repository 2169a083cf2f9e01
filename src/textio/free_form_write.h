#pragma once

#include <initializer_list>
#include <span>

#include "textio/item.h"
#include "textio/record_stream.h"

namespace skyflag {

// Free-form write: the items rendered one after another (text as stored, integers in 12 columns, reals in 25)
// on records of at most 80 visible characters; an item that would pass column 80 starts a new record unless
// it is the first item of its record.
void write_free(RecordSink& sink, std::span<const Item> items);
void write_free(RecordSink& sink, std::initializer_list<Item> items);

}  // namespace skyflag
