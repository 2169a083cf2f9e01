#pragma once

#include <gtest/gtest.h>

#include <string>

#include "import/import_error.h"

namespace skyflag::testing {

// What `read` refuses: the message of the ImportError it throws, a refused input (BadInput), from after the file
// name and its colon on; "no refusal" when it throws none.
template <typename Read>
std::string refusal_of(Read read) {
    try {
        read();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.status(), ImportStatus::BadInput);
        const std::string message = e.what();
        return message.substr(message.find(':') + 1);
    }
    return "no refusal";
}

}  // namespace skyflag::testing
