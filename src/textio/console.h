#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "textio/input_file.h"
#include "textio/record_stream.h"

namespace skyflag {

// The operator's console: records written to the screen (standard output), one line each, and lines read from
// the keyboard (standard input). A read at the end of the keyboard's input gives an empty line, so a closed
// keyboard never hangs the run. A screen that cannot be written (its reader went away: `skyflag | head`, or a
// full disk under a redirection) is given up: the run carries on without the console, what the screen's stream
// still held is dropped, and lost() tells so.
class Console final : public RecordSink, public LineSource {
public:
    Console();
    // A console on the given streams instead of standard output and input; neither is closed.
    Console(std::FILE* screen, std::FILE* keyboard);
    void write_record(std::string_view text) override;
    bool next_line(std::string_view& line) override;  // always true
    const std::string& name() const override { return keyboard_->name(); }
    // Waits for one line from the keyboard and discards it.
    void wait_for_line();
    // Shows an empty line and "Press Enter to Continue.", then waits for a line.
    void pause();
    // Writes what the screen's stream holds.
    void flush();
    // Whether a write to the screen failed, so that the run went on without it.
    bool lost() const { return lost_; }

private:
    void give_up_screen_on_failure(bool failed);

    std::FILE* screen_;
    bool lost_ = false;
    std::unique_ptr<InputFile> keyboard_;
};

}  // namespace skyflag
