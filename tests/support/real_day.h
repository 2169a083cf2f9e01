#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace skyflag::testing {

// The real Alamosa day of the bundled example: two header lines, then 1440 one-minute records of 6 whole
// numbers (year, day of year, month, day, hour, minute) and 42 reals.
class RealDay {
public:
    enum Column : int { Year = 0, DayOfYear, Month, Day, Hour, Minute };  // any item of a record is a column

    RealDay() {
        std::ifstream in(SKYFLAG_SOURCE_DIR "/examples/alamosa/data/slv16001.dat");
        std::string line;
        while (std::getline(in, line)) (header_.size() < 2 ? header_ : records_).push_back(line);
    }

    const std::string& record(std::size_t i) const { return records_.at(i); }
    std::size_t size() const { return records_.size(); }

    // The record with one of its columns replaced.
    static std::string with(const std::string& record, Column column, const std::string& value) {
        std::istringstream in(record);
        std::vector<std::string> items;
        for (std::string item; in >> item;) items.push_back(item);
        items.at(column) = value;
        std::string joined;
        for (const std::string& item : items) joined += (joined.empty() ? "" : " ") + item;
        return joined;
    }

    // A data file: the two header lines, then the records, each ended by `lineEnd`.
    std::string file(const std::vector<std::string>& records, const std::string& lineEnd = "\n") const {
        std::string text;
        for (const std::string& line : header_) text += line + lineEnd;
        for (const std::string& line : records) text += line + lineEnd;
        return text;
    }
    std::vector<std::string> records(std::size_t first, std::size_t count) const {
        return {records_.begin() + first, records_.begin() + first + count};
    }

private:
    std::vector<std::string> header_;
    std::vector<std::string> records_;
};

}  // namespace skyflag::testing
