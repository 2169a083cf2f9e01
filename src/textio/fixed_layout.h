#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/item.h"
#include "textio/record_stream.h"

namespace skyflag {

// A fixed-layout description such as "A,I4,2F12.6" or "2I8,14F10.1,21I5" or "A,60(4X,A8)", parsed once.
// Descriptors: A, Aw, Iw, Fw.d, nX, "/", quoted literal text, repeat counts, repeated (bracketed) groups.
class Layout {
public:
    struct Descriptor;  // defined in the implementation file

    explicit Layout(std::string_view notation);  // throws std::invalid_argument on a malformed notation
    ~Layout();
    Layout(const Layout&);
    Layout& operator=(const Layout&);

    const std::vector<Descriptor>& descriptors() const { return descriptors_; }
    std::size_t restart_index() const { return restart_; }

private:
    std::vector<Descriptor> descriptors_;  // flattened, groups expanded
    std::size_t restart_ = 0;              // where the layout is taken up again when items remain
};

// Writes the items by the layout; each finished record is handed to sink.write_record. `buffer` is the
// caller's scratch space, reused from call to call so that a record line costs no heap allocation.
// An item of another type than its descriptor, or items left over for a layout whose repeated part takes none,
// is a fault of the calling code: std::logic_error.
void write_fixed(RecordSink& sink, const Layout& layout, std::span<const Item> items, std::string& buffer);

}  // namespace skyflag
