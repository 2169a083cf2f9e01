#include "textio/console.h"

#include <cstdio>

namespace skyflag {

Console::Console() : Console(stdout, stdin) {}

Console::Console(std::FILE* screen, std::FILE* keyboard)
    : screen_(screen), keyboard_(InputFile::keyboard(keyboard, "standard input")) {}

void Console::write_record(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), screen_);
    std::fputc('\n', screen_);
}

bool Console::next_line(std::string_view& line) {
    std::fflush(screen_);  // the operator sees the prompt before the program waits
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
