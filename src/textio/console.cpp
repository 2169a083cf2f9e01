#include "textio/console.h"

#include <stdio_ext.h>

#include <cstdio>

namespace skyflag {

Console::Console() : Console(stdout, stdin) {}

Console::Console(std::FILE* screen, std::FILE* keyboard)
    : screen_(screen), keyboard_(InputFile::keyboard(keyboard, "standard input")) {}

void Console::write_record(std::string_view text) {
    if (lost_) return;
    std::fwrite(text.data(), 1, text.size(), screen_);
    std::fputc('\n', screen_);
    give_up_screen_on_failure(std::ferror(screen_) != 0);
}

void Console::flush() {
    if (!lost_) give_up_screen_on_failure(std::fflush(screen_) != 0);
}

// What the stream still holds is dropped, so that no later flush (at the exit of the program, say) tries again.
void Console::give_up_screen_on_failure(bool failed) {
    if (!failed) return;
    lost_ = true;
    __fpurge(screen_);
}

bool Console::next_line(std::string_view& line) {
    flush();  // the operator sees the prompt before the program waits
    if (!keyboard_->next_line(line)) line = std::string_view();
    return true;
}

void Console::wait_for_line() {
    std::string_view ignored;
    next_line(ignored);
}

void Console::pause() {
    write_record("");
    write_record("Press Enter to Continue.");
    wait_for_line();
}

}  // namespace skyflag
