// The in-memory QC as the Python module skyflag._memory_qc, over the public header memory_qc/memory_qc.h alone:
// the settings read, checked and written by the program's configuration codec, the tables of the record line, the
// flags and the counters, a data file read by the program's rules, and the QC of measurements held in arrays.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "memory_qc/memory_qc.h"
#include "skyflag_version.h"

namespace py = pybind11;
using namespace skyflag;

namespace {

// ---- Text: the bytes of a file or a setting, as Python's file names hold them ----

py::str text_of(std::string_view bytes) {
    // Bytes that are not valid UTF-8 become lone surrogates instead of raising, and bytes_of turns
    // them back. The byte 0xFF, for example, arrives in Python as U+DCFF and leaves again as 0xFF.
    return py::reinterpret_steal<py::str>(PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                                               "surrogateescape"));
}

// The inverse of text_of; `name` serves the error messages alone. Anything but a str is refused
// with TypeError, a bytes object included.
std::string bytes_of(const py::handle& text, const char* name) {
    if (!py::isinstance<py::str>(text)) {
        throw py::type_error(std::string(name) + ": a str, not " + std::string(py::str(text.get_type().attr("__name__"))));
    }
    const auto encoded = py::reinterpret_steal<py::bytes>(PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
    // A surrogate outside U+DC80..U+DCFF stands for no byte and cannot be encoded; Python's own
    // UnicodeEncodeError is passed on.
    if (!encoded) throw py::error_already_set();
    return encoded;
}

// ---- Settings as a dict ----

// A setting that holds one number, by its name in the configuration.
struct ScalarSetting {
    // The dict key, which need not be the member's C++ name: "enum" is a C++ keyword, so its
    // member is enum_.
    const char* name;
    // The alternative held here decides the checking: settings_from sends an int32_t member
    // through whole_setting and a double member through real_setting.
    std::variant<int32_t Settings::*, double Settings::*> member;
};

// Both settings_dict and settings_from walk this table, so an entry added here is written and
// required at once. A member left out would be lost on the way through Python. The order is the
// order of the keys in the dict.
const ScalarSetting kScalars[] = {
    {"slat", &Settings::slat},     {"xlong", &Settings::xlong},   {"nh", &Settings::nh},
    {"numint", &Settings::numint}, {"numrel", &Settings::numrel}, {"dattyp", &Settings::dattyp},
    {"d1", &Settings::d1},         {"d2", &Settings::d2},         {"d3", &Settings::d3},
    {"timtyp", &Settings::timtyp}, {"t1", &Settings::t1},         {"t2", &Settings::t2},
    {"ip5", &Settings::ip5},       {"rhf", &Settings::rhf},       {"pflg", &Settings::pflg},
    {"tflg", &Settings::tflg},     {"tdflg", &Settings::tdflg},   {"tslim", &Settings::tslim},
    {"dirflg", &Settings::dirflg}, {"skip", &Settings::skip},     {"dyflg", &Settings::dyflg},
    {"dnflg", &Settings::dnflg},   {"aflg", &Settings::aflg},     {"bdat", &Settings::bdat},
    {"qclim", &Settings::qclim},   {"SWlim", &Settings::SWlim},   {"qflg", &Settings::qflg},
    {"trflg", &Settings::trflg},   {"cswa", &Settings::cswa},     {"cswb", &Settings::cswb},
    {"minprs", &Settings::minprs}, {"dprs", &Settings::dprs},     {"irl1", &Settings::irl1},
    {"irc1m", &Settings::irc1m},   {"irc1d", &Settings::irc1d},   {"difm1", &Settings::difm1},
    {"difm2", &Settings::difm2},   {"difd1", &Settings::difd1},   {"difd2", &Settings::difd2},
    {"irl2", &Settings::irl2},     {"irc2m", &Settings::irc2m},   {"irc2d", &Settings::irc2d},
    {"gswm1", &Settings::gswm1},   {"gswm2", &Settings::gswm2},   {"gswd1", &Settings::gswd1},
    {"gswd2", &Settings::gswd2},   {"enum", &Settings::enum_},
};

// Length of the list "cf": elements 1..21 of Settings::cf.
constexpr std::size_t kLimitRows = 21;
// Length of the list "cf2": elements 1..17 of Settings::cf2.
constexpr std::size_t kRowsWithTwoValues = 17;

// The clamp keeps a negative or too large enum from running past the arrays e and hdr: -2 counts
// as 0, and a value above kMaxExtraColumns as kMaxExtraColumns.
std::size_t extra_count(const Settings& s) { return static_cast<std::size_t>(std::clamp(s.enum_, 0, kMaxExtraColumns)); }

// The settings arrays are used from index 1, Python lists from 0. Element 0 is left out, and the
// count is capped at the N - 1 elements that follow it.
template <typename T, std::size_t N>
std::vector<T> from_one(const std::array<T, N>& values, std::size_t count) {
    return std::vector<T>(values.begin() + 1, values.begin() + 1 + std::min(count, N - 1));
}

// Gives the dict that settings_from accepts back: the scalars by name, "a1".."a13" as separate
// keys, and cf, cf2, e and hdr as lists starting at 0. The lists e and hdr are as long as the
// clamped enum.
py::dict settings_dict(const Settings& s) {
    py::dict d;
    d["path"] = text_of(s.path);
    for (const ScalarSetting& entry : kScalars) {
        std::visit([&](auto member) { d[entry.name] = s.*member; }, entry.member);
    }
    for (int i = 1; i <= 13; ++i) d[("a" + std::to_string(i)).c_str()] = s.a[i];
    d["cf"] = from_one(s.cf, kLimitRows);
    d["cf2"] = from_one(s.cf2, kRowsWithTwoValues);
    d["e"] = from_one(s.e, extra_count(s));
    py::list titles;
    // A title is a fixed field of 8 bytes, so its length is given explicitly rather than found
    // from a terminator; padding blanks stay in the text.
    for (std::size_t i = 1; i <= extra_count(s); ++i) titles.append(text_of(std::string_view(s.hdr[i].data(), 8)));
    d["hdr"] = titles;
    return d;
}

std::string type_name(const py::handle& value) { return py::str(value.get_type().attr("__name__")); }

// A whole number of 32 bits: a Python or NumPy integer, not a bool or a real.
int32_t whole_setting(const py::handle& value, const std::string& name) {
    // Python's bool is a subclass of int and would pass the index test, so it is turned away
    // first. A float such as 3.0 has no __index__ and is refused too, not truncated.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        throw py::type_error(name + ": a whole number, not " + type_name(value));
    }
    // Turns a NumPy integer into a Python int, which PyLong_AsLongLong can then read.
    const auto number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!number) throw py::error_already_set();
    const long long v = PyLong_AsLongLong(number.ptr());
    // -1 is both a valid value and the error return, so the pending exception tells them apart. A
    // number beyond 64 bits raises OverflowError here; it is cleared so that it ends in the same
    // ValueError as one beyond 32 bits, such as 2147483648.
    if ((v == -1 && PyErr_Occurred()) || v < INT32_MIN || v > INT32_MAX) {
        PyErr_Clear();
        throw py::value_error(name + ": " + std::string(py::str(value)) + " is outside the 32-bit whole numbers");
    }
    return static_cast<int32_t>(v);
}

// A finite real: a Python or NumPy number, not a bool or a text.
double real_setting(const py::handle& value, const std::string& name) {
    // Three ways to qualify: a Python float, an integer type, or another object with __float__,
    // such as a NumPy float32. PyFloat_AsDouble below handles all three.
    const bool number = PyFloat_Check(value.ptr()) || (PyIndex_Check(value.ptr()) && !PyBool_Check(value.ptr())) ||
                        (py::hasattr(value, "__float__") && !py::isinstance<py::str>(value) &&
                         !py::isinstance<py::bytes>(value) && !PyBool_Check(value.ptr()));
    if (!number) throw py::type_error(name + ": a number, not " + type_name(value));
    const double v = PyFloat_AsDouble(value.ptr());
    // As with whole numbers, -1.0 may be a real value; it is an error when an exception is pending
    // as well.
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    if (!std::isfinite(v)) throw py::value_error(name + ": " + std::string(py::str(value)) + " is not a finite number");
    return v;
}

// A str is itself a sequence, so without the first test "abc" would pass as three items. The
// length must match `count` exactly: a short list is not filled up and a long one is not cut.
std::vector<py::handle> items_of(const py::handle& values, const std::string& name, std::size_t count) {
    if (py::isinstance<py::str>(values) || !py::isinstance<py::sequence>(values)) {
        throw py::type_error(name + ": a list, not " + type_name(values));
    }
    const auto sequence = py::reinterpret_borrow<py::sequence>(values);
    if (sequence.size() != count) {
        throw py::value_error(name + ": " + std::to_string(count) + " values, not " + std::to_string(sequence.size()));
    }
    std::vector<py::handle> items;
    for (std::size_t i = 0; i < count; ++i) items.push_back(sequence[i]);
    return items;
}

// A missing key becomes a ValueError naming the setting; no default is put in its place.
py::handle setting(const py::dict& d, const char* name) {
    if (!d.contains(name)) throw py::value_error(std::string("no value for the setting ") + name);
    return d[name];
}

// The settings of a dict, every value of the right type; refuses (TypeError, ValueError) one that is not.
Settings settings_from(const py::dict& d) {
    Settings s;
    s.path = bytes_of(setting(d, "path"), "path");
    // The scalars must come before the lists: this loop sets enum_, from which extra_count takes
    // the required lengths of "e" and "hdr" below.
    for (const ScalarSetting& entry : kScalars) {
        const py::handle value = setting(d, entry.name);
        std::visit(
            [&](auto member) {
                // The branch is chosen at compile time for each member type, since assigning
                // through the pointer has to compile for both alternatives of the variant.
                if constexpr (std::is_same_v<decltype(member), double Settings::*>) {
                    s.*member = real_setting(value, entry.name);
                } else {
                    s.*member = whole_setting(value, entry.name);
                }
            },
            entry.member);
    }
    for (int i = 1; i <= 13; ++i) {
        const std::string name = "a" + std::to_string(i);
        s.a[i] = whole_setting(setting(d, name.c_str()), name);
    }
    const auto cf = items_of(setting(d, "cf"), "cf", kLimitRows);
    // Messages count from 0 as the Python list does, the array from 1: a bad first value is
    // reported as cf[0], though it belongs in s.cf[1].
    for (std::size_t i = 0; i < cf.size(); ++i) s.cf[i + 1] = real_setting(cf[i], "cf[" + std::to_string(i) + "]");
    const auto cf2 = items_of(setting(d, "cf2"), "cf2", kRowsWithTwoValues);
    for (std::size_t i = 0; i < cf2.size(); ++i) s.cf2[i + 1] = real_setting(cf2[i], "cf2[" + std::to_string(i) + "]");
    const auto e = items_of(setting(d, "e"), "e (one column per extra column, enum)", extra_count(s));
    for (std::size_t i = 0; i < e.size(); ++i) s.e[i + 1] = whole_setting(e[i], "e[" + std::to_string(i) + "]");
    const auto titles = items_of(setting(d, "hdr"), "hdr (one title per extra column, enum)", extra_count(s));
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string name = "hdr[" + std::to_string(i) + "]";
        const std::string title = bytes_of(titles[i], name.c_str());
        // The length is that of the UTF-8 bytes, because the field holds bytes: an accented letter
        // such as "é" takes two of the eight.
        if (title.size() > 8) throw py::value_error(name + ": a title of at most 8 characters, not " + title);
        // Blanks first, then the title over them: "Tsoil" is stored as its 5 characters and 3
        // blanks.
        s.hdr[i + 1].fill(' ');
        std::memcpy(s.hdr[i + 1].data(), title.data(), title.size());
    }
    return s;
}

py::dict problem_dict(const SettingsProblem& p) {
    py::dict d;
    d["entry"] = p.entry;
    d["names"] = text_of(p.names);
    d["line"] = p.line;
    d["message"] = text_of(p.message);
    return d;
}

// The settings of a dict, typed and checked as the run checks them: ValueError naming the entry of a failed check.
Settings checked_settings(const py::dict& d) {
    // Wrong types are refused in settings_from before settings_problem sees the values, so it
    // works on a completely filled Settings.
    const Settings s = settings_from(d);
    if (const auto problem = settings_problem(s)) {
        throw py::value_error("entry " + std::to_string(problem->entry) + " (" + problem->names + "): " +
                              problem->message);
    }
    return s;
}

// A failed check does not raise here: it is returned under "problem" beside the settings, so a
// caller can show the faulty file. An exception is raised when the file cannot be opened.
py::dict read_configuration(const std::string& path, bool withLines) {
    bool opened = false;
    const SettingsFile file = read_settings_file(path, withLines, opened);
    if (!opened) {
        // Python picks the OSError subclass from errno, ENOENT giving FileNotFoundError. When the
        // failed open left errno at 0, ENOENT is assumed, as an OSError without a cause would say
        // nothing.
        errno = errno != 0 ? errno : ENOENT;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, text_of(path).ptr());
        throw py::error_already_set();
    }
    py::dict d;
    d["settings"] = settings_dict(file.settings);
    // Both branches are wrapped as py::object because the conditional operator needs one common
    // type.
    d["problem"] = file.problem ? py::object(problem_dict(*file.problem)) : py::object(py::none());
    py::list entries;
    for (const EntrySpan& entry : file.entries) {
        py::list values;
        for (const ValueSpan& v : entry.values) values.append(py::make_tuple(v.line, v.begin, v.end));
        entries.append(py::make_tuple(entry.entry, entry.firstLine, entry.lastLine, values));
    }
    d["entries"] = entries;
    py::list lines;
    // Handed over as bytes, not text, so that a line in any encoding reaches Python unchanged.
    for (const std::string& line : file.lines) lines.append(py::bytes(line));
    d["lines"] = lines;
    return d;
}

// The check comes before any line is made, so settings that fail it raise ValueError and yield no
// text.
py::list configuration_text(const py::dict& d) {
    py::list lines;
    for (const std::string& line : configuration_lines(checked_settings(d))) lines.append(py::bytes(line));
    return lines;
}

// ---- Tables ----

py::list record_field_list(bool longRecords) {
    // Indexed by the numeric value of the field's kind: the names must stay in the order of that
    // enumeration, and a new kind needs a name here.
    static const char* const kKinds[] = {"whole", "flag", "real"};
    py::list fields;
    for (const FieldLayout& f : record_line_fields(longRecords)) {
        fields.append(py::make_tuple(f.title, f.width, f.decimals, kKinds[static_cast<int>(f.kind)]));
    }
    return fields;
}

py::list flag_list() {
    py::list flags;
    for (const FlagMeaning& flag : flag_table()) {
        py::list codes;
        for (const FlagCode& c : flag.codes) codes.append(py::make_tuple(c.code, c.token, c.words, c.counter, c.limit));
        py::dict d;
        d["title"] = flag.title;
        d["test"] = flag.test;
        d["quantities"] = std::vector<std::string_view>(flag.quantities.begin(), flag.quantities.end());
        d["codes"] = codes;
        flags.append(d);
    }
    return flags;
}

py::list counter_list() {
    // Also indexed by the enumeration's value, so order and number must follow the kinds of
    // CounterMeaning.
    static const char* const kKinds[] = {"physically possible", "extremely rare", "comparison", "configurable",
                                         "tested", "records"};
    py::list counters;
    for (const CounterMeaning& c : counter_table()) {
        counters.append(py::make_tuple(c.title, c.headerWidth, kKinds[static_cast<int>(c.kind)], c.meaning));
    }
    return counters;
}

py::dict layouts() {
    const ExtraColumnLayout extra = extra_column_layout();
    const SummaryLayout summary = summary_layout();
    py::dict d;
    d["extra_width"] = extra.width;
    d["extra_decimals"] = extra.decimals;
    d["extra_header_gap"] = py::make_tuple(extra.headerGap[0], extra.headerGap[1]);
    d["summary_header"] = summary.header;
    d["summary_date_width"] = summary.dateWidth;
    d["summary_count_width"] = summary.countWidth;
    return d;
}

// ---- Measurements ----

using Minutes = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;
using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The QC of the rows: (reals: fields x rows, flags: 21 x rows, counters).
py::tuple qc(const py::dict& settingsDict, const Minutes& minutes, const py::dict& quantities, bool longRecords,
             int threads) {
    // Typed but not run through settings_problem; a caller who wants the run's checks calls
    // checked_settings first.
    const Settings settings = settings_from(settingsDict);
    const auto rows = static_cast<std::size_t>(minutes.size());
    FrameInput input;
    input.utcMinutes = std::span<const int64_t>(minutes.data(), rows);
    // FrameInput holds bare pointers, and the cast may make a new array of doubles. Keeping the
    // arrays here holds their memory until qc_frame has returned; growth of the vector moves the
    // handles, not the data.
    std::vector<Values> kept;
    for (const auto& [key, values] : quantities) {
        const int q = key.cast<int>();
        // The number indexes input.quantity directly, whose element 0 is unused, so it must be
        // tested before the assignment below.
        if (q < 1 || q > kQuantityColumns) throw py::value_error("quantity number out of 1..13");
        kept.push_back(values.cast<Values>());
        // qc_frame reads as many values from a column as there are minutes; a shorter column would
        // be read past its end.
        if (static_cast<std::size_t>(kept.back().size()) != rows) throw py::value_error("a column of another length");
        input.quantity[q] = kept.back().data();
    }
    FrameOutput output;
    output.longRecords = longRecords;
    // One row per field in C order, matching the way output_columns steps by `rows`: with 3 rows,
    // field 2 of record 1 lies at 2 * 3 + 1 = 7.
    py::array_t<double> reals({static_cast<std::size_t>(real_field_count(longRecords)), rows});
    py::array_t<int8_t> flags({static_cast<std::size_t>(kFlagFields), rows});
    output.reals = reals.mutable_data();
    output.flags = flags.mutable_data();
    {
        // Other Python threads can run during the QC. No Python object may be touched inside this
        // block, which is why the data pointers are taken beforehand and the tuple is built after
        // it.
        py::gil_scoped_release released;
        qc_frame(settings, input, output, threads);
    }
    return py::make_tuple(reals, flags, std::vector<int32_t>(output.counters.count.begin(), output.counters.count.end()));
}

// Hands a vector to NumPy without copying its values. The vector moves to the heap, the capsule
// deletes it, and the array keeps the capsule as its base, so the memory lives as long as the
// array or a view of it.
template <typename T>
py::array_t<T> array_of(std::vector<T>&& values) {
    auto* held = new std::vector<T>(std::move(values));
    const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
}

// A data file's records: (utc minutes, {quantity number: values}, [values of each extra column]).
py::tuple data_file(const py::dict& settingsDict, const std::string& path) {
    const Settings settings = settings_from(settingsDict);
    DataFileRecords records;
    {
        // The lock is taken again when the block is left, also by an exception, so a DataFileError
        // is turned into its Python form with the lock held.
        py::gil_scoped_release released;
        records = read_data_file(settings, path);
    }
    py::dict quantities;
    for (int q = 1; q <= kQuantityColumns; ++q) {
        // A quantity with column number 0 gets no key, rather than an empty array that would not
        // match the minutes in length.
        if (settings.a[q] != 0) quantities[py::int_(q)] = array_of(std::move(records.quantity[q]));
    }
    py::list extra;
    for (auto& values : records.extra) extra.append(array_of(std::move(values)));
    return py::make_tuple(array_of(std::move(records.utcMinutes)), quantities, extra);
}

}  // namespace

PYBIND11_MODULE(_memory_qc, m) {
    m.doc() = "The skyflag QC of measurements in memory (use the skyflag package rather than this module).";
    m.attr("version") = kSkyflagVersion;
    // Registered as a subclass of ValueError, so callers catching ValueError catch a refused data
    // file too.
    py::register_exception<DataFileError>(m, "DataFileError", PyExc_ValueError);
    m.def("read_configuration", &read_configuration, py::arg("path"), py::arg("with_lines"),
          "A configuration file read and checked as the run reads it: {settings, problem, entries, lines}.");
    m.def("configuration_text", &configuration_text,
          "The lines (bytes) of a configuration file holding the settings, checked first.");
    m.def("settings_for_site", [](double lat, double lon, double elev) {
        return settings_dict(settings_for_site(lat, lon, elev));
    }, "The settings skyflag-import writes for a station at the site.");
    m.def("checked_settings", [](const py::dict& d) { return settings_dict(checked_settings(d)); },
          "The settings as the engine holds them (titles padded to 8 characters), typed and checked as the run "
          "checks them.");
    // For looking at: qc and the clock functions derive from the settings as read, so passing this
    // result back to them would derive twice.
    m.def("derived_settings", [](const py::dict& d) { return settings_dict(derived_settings(settings_from(d))); },
          "The working values the run derives from the settings (kelvin, capped coefficients).");
    m.def("quantity_names", &quantity_names, "The record's names of the quantities a1..a13, in their order.");
    m.def("record_fields", &record_field_list, "(title, width, decimals, kind) of each field of a record line.");
    m.def("flag_table", &flag_list, "Every flag: its title, test, quantities and codes.");
    m.def("counter_table", &counter_list, "(title, header width, kind, meaning) of every counter of the summary.");
    m.def("layouts", &layouts, "The extra columns of a record line and the summary's header and widths.");
    // To be called before qc, which takes the rows to be dated and in order and does not test it
    // again.
    m.def("first_unusable_row", [](const py::dict& d, const Minutes& minutes) {
        return first_unusable_row(settings_from(d), std::span<const int64_t>(minutes.data(), minutes.size()));
    }, "The first row not later than the one before, or dated outside 1900..2099 in the records' clock; -1 if none.");
    m.def("record_clock_offset_minutes", [](const py::dict& d) { return record_clock_offset_minutes(settings_from(d)); },
          "Minutes to add to universal time to get the clock the records are kept in.");
    m.def("solar_azimuths", [](const py::dict& d, const Minutes& minutes) {
        return array_of(solar_azimuths(settings_from(d), std::span<const int64_t>(minutes.data(), minutes.size())));
    }, "The sun's azimuth (degrees from north through east) at each minute since 1970 in UTC, from the run's "
       "ephemeris.");
    // With `threads` below 2 the calling thread does all rows; any larger number adds one helper
    // thread, not more.
    m.def("qc", &qc, py::arg("settings"), py::arg("utc_minutes"), py::arg("quantities"), py::arg("long"),
          py::arg("threads"), "The QC of the rows: (reals, flags, counters).");
    m.def("read_data_file", &data_file, py::arg("settings"), py::arg("path"),
          "A data file's records as the run reads them: (utc minutes, {quantity: values}, [extra values]).");
}
