/*
 * Feeds strings held in memory to code that reads through a LineSource, and lets a test ask how
 * many were taken.
 */
#pragma once

#include <string>
#include <vector>

#include "textio/record_stream.h"

namespace skyflag::testing {

// A LineSource over records held in memory.
class Lines final : public LineSource {
public:
    Lines(std::vector<std::string> records) : records_(std::move(records)) {}
    bool next_line(std::string_view& line) override {
        if (next_ == records_.size()) return false;
        // The view points into records_, which next_line never changes, so it stays valid across
        // later calls.
        line = records_[next_++];
        return true;
    }
    const std::string& name() const override { return name_; }
    std::size_t consumed() const { return next_; }

private:
    std::vector<std::string> records_;
    std::size_t next_ = 0;
    std::string name_ = "memory";
};

}  // namespace skyflag::testing
