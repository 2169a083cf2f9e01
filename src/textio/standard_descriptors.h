#pragma once

namespace skyflag {

// Opens the null device on each of standard input, output and error (descriptors 0-2) that is closed. Called
// first thing in a program: with one of them closed, the next file opened would take its number, and the program
// would read a prompt's answer from that file or write its messages into it.
void open_closed_standard_descriptors();

}  // namespace skyflag
