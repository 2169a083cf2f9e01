/*
 * Turns a date number into text by writing it to a small file and taking the first line read back;
 * a failed open or an empty file ends in a FatalError.
 */
#include "pipeline/scratch_date_file.h"

#include "textio/fatal_error.h"
#include "textio/fixed_layout.h"
#include "textio/free_form_read.h"
#include "textio/input_file.h"
#include "textio/output_file.h"

namespace skyflag {

std::string date_text_through_scratch_file(int32_t date) {
    static const Layout dateLayout("I8");
    {
        OutputFile scratch(kScratchDateFile);
        const Item item(date);
        std::string buffer;
        write_fixed(scratch, dateLayout, std::span<const Item>(&item, 1), buffer);
        // Closed before the file is opened again below, so the read finds the finished line.
        scratch.close();
    }
    auto scratch = InputFile::open(kScratchDateFile);
    if (!scratch) throw FatalError(FatalCode::OpenFailed, kScratchDateFile);
    std::string_view line;
    if (!scratch->next_line(line)) throw FatalError(FatalCode::UnexpectedEnd, kScratchDateFile);
    return read_text(line, 8, 8);
}

}  // namespace skyflag
