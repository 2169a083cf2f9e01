#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skyflag {

// A netCDF file opened for reading through the netCDF C library. Every refusal (ImportError, BadInput) names the
// file and, where one is concerned, the variable.
class NetcdfFile {
public:
    // A variable of the file: its id, name, type (a netCDF type number) and dimension ids.
    struct Variable {
        int id = 0;
        std::string name;
        int type = 0;
        std::vector<int> dimensions;
    };

    // Refuses a file that cannot be opened as netCDF (not netCDF, truncated, unreadable).
    explicit NetcdfFile(std::string path);
    ~NetcdfFile();
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;

    const std::string& path() const { return path_; }

    // The variable of that name, if the file has one.
    std::optional<Variable> variable(const std::string& name) const;
    // The variable of that name; refuses a file without it, saying what it is for.
    Variable required_variable(const std::string& name, std::string_view purpose) const;
    std::size_t dimension_length(int dimension) const;
    // Whether the variable holds numbers (not characters or strings); whether it holds single-precision reals.
    static bool is_numeric(const Variable& v);
    static bool is_float(const Variable& v);
    // The text of a character attribute; nothing when the variable has no such attribute. Refuses an attribute
    // of another type.
    std::optional<std::string> text_attribute(const Variable& v, const char* name) const;
    // The values of a numeric attribute; none when the variable has no such attribute. Refuses an attribute of
    // another type.
    std::vector<double> number_attribute(const Variable& v, const char* name) const;
    // The values that mark a never-written value: the _FillValue attribute's, else the library's default fill of
    // the variable's type.
    std::vector<double> fill_values(const Variable& v) const;
    // Reads values.size() values of a one-dimensional numeric variable from index `start` on, as doubles.
    void read(const Variable& v, std::size_t start, std::span<double> values) const;
    // The one value of a numeric variable without dimensions (or with one value).
    double read_scalar(const Variable& v) const;
    // Refuses the file, naming the variable.
    [[noreturn]] void refuse(const Variable& v, const std::string& what) const;

private:
    [[noreturn]] void refuse_status(const std::string& where, int status) const;

    std::string path_;
    int id_ = -1;
};

}  // namespace skyflag
