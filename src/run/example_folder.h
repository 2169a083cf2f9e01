#pragma once

#include <string>

namespace skyflag {

// Where the bundled example working directory is: the installed folder, or its place in the source tree.
std::string example_folder();

}  // namespace skyflag
