// The QC engine as the Python module skyflag._memory_qc: the configuration reader, the settings skyflag-import
// writes, the record line's fields, and the QC of measurements held in arrays.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "memory_qc/frame_qc.h"
#include "memory_qc/settings_file.h"
#include "output/flag_summary.h"
#include "skyflag_version.h"

namespace py = pybind11;
using namespace skyflag;

namespace {

// A setting that holds one number, by its name in the configuration.
struct ScalarSetting {
    const char* name;
    std::variant<int32_t Settings::*, double Settings::*> member;
};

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

template <typename T, std::size_t N>
std::vector<T> from_one(const std::array<T, N>& values, std::size_t count) {
    return std::vector<T>(values.begin() + 1, values.begin() + 1 + std::min(count, N - 1));
}

py::dict settings_dict(const Settings& s) {
    py::dict d;
    d["path"] = s.path;
    for (const ScalarSetting& entry : kScalars) {
        std::visit([&](auto member) { d[entry.name] = s.*member; }, entry.member);
    }
    for (int i = 1; i <= 13; ++i) d[("a" + std::to_string(i)).c_str()] = s.a[i];
    d["cf"] = from_one(s.cf, 21);
    d["cf2"] = from_one(s.cf2, 17);
    const std::size_t extra = static_cast<std::size_t>(std::clamp(s.enum_, 0, kMaxExtraColumns));
    d["e"] = from_one(s.e, extra);
    std::vector<std::string> titles;
    for (std::size_t i = 1; i <= extra; ++i) titles.emplace_back(s.hdr[i].data(), s.hdr[i].size());
    d["hdr"] = titles;
    return d;
}

template <typename T, std::size_t N>
void into_one(const py::handle& values, std::array<T, N>& target, const char* name) {
    const auto list = values.cast<std::vector<T>>();
    if (list.size() > N - 1) throw py::value_error(std::string("setting ") + name + ": too many values");
    std::copy(list.begin(), list.end(), target.begin() + 1);
}

Settings settings_from(const py::dict& d) {
    Settings s;
    s.path = d["path"].cast<std::string>();
    for (const ScalarSetting& entry : kScalars) {
        std::visit([&](auto member) { s.*member = d[entry.name].cast<std::remove_reference_t<decltype(s.*member)>>(); },
                   entry.member);
    }
    for (int i = 1; i <= 13; ++i) s.a[i] = d[("a" + std::to_string(i)).c_str()].cast<int32_t>();
    into_one(d["cf"], s.cf, "cf");
    into_one(d["cf2"], s.cf2, "cf2");
    into_one(d["e"], s.e, "e");
    const auto titles = d["hdr"].cast<std::vector<std::string>>();
    if (titles.size() > kMaxExtraColumns) throw py::value_error("setting hdr: too many titles");
    for (std::size_t i = 0; i < titles.size(); ++i) {
        s.hdr[i + 1].fill(' ');
        std::memcpy(s.hdr[i + 1].data(), titles[i].data(), std::min<std::size_t>(titles[i].size(), 8));
    }
    return s;
}

OutputVariant variant_of(bool long_) { return long_ ? OutputVariant::Long : OutputVariant::Short; }

// (title, width, decimals, kind) of every field of the record line, kind "whole", "flag" or "real".
py::list record_field_list(bool long_) {
    py::list fields;
    for (const RecordField& f : record_fields(variant_of(long_))) {
        const char* kind = f.real != nullptr ? "real" : f.whole != nullptr ? "whole" : "flag";
        fields.append(py::make_tuple(f.title, f.width, f.decimals, kind));
    }
    return fields;
}

std::string summary_header() {
    struct Text final : RecordSink {
        std::string text;
        void write_record(std::string_view line) override { text.append(line); }
    } header;
    write_summary_header(header);
    return header.text;
}

using Minutes = py::array_t<int64_t, py::array::c_style | py::array::forcecast>;
using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The QC of the rows: (reals: fields x rows, flags: 21 x rows, counters).
py::tuple qc(const py::dict& settingsDict, const Minutes& minutes, const py::dict& quantities, bool long_,
             int threads) {
    const Settings settings = settings_from(settingsDict);
    const auto rows = static_cast<std::size_t>(minutes.size());
    FrameInput input;
    input.utcMinutes = std::span<const int64_t>(minutes.data(), rows);
    std::vector<Values> kept;
    for (const auto& [key, values] : quantities) {
        const int q = key.cast<int>();
        if (q < 1 || q > kQuantityColumns) throw py::value_error("quantity number out of 1..13");
        kept.push_back(values.cast<Values>());
        if (static_cast<std::size_t>(kept.back().size()) != rows) throw py::value_error("a column of another length");
        input.quantity[q] = kept.back().data();
    }
    FrameOutput output;
    output.variant = variant_of(long_);
    py::array_t<double> reals({static_cast<std::size_t>(real_field_count(output.variant)), rows});
    py::array_t<int8_t> flags({static_cast<std::size_t>(kFlagFields), rows});
    output.reals = reals.mutable_data();
    output.flags = flags.mutable_data();
    {
        py::gil_scoped_release released;
        qc_frame(settings, input, output, threads);
    }
    return py::make_tuple(reals, flags, std::vector<int32_t>(output.counters.count.begin(), output.counters.count.end()));
}

}  // namespace

PYBIND11_MODULE(_memory_qc, m) {
    m.doc() = "The skyflag QC engine (use the skyflag package rather than this module).";
    m.attr("version") = kSkyflagVersion;
    py::register_exception<ConfigurationError>(m, "ConfigurationError", PyExc_ValueError);
    m.def("read_settings", [](const std::string& path) { return settings_dict(read_settings_file(path)); },
          "The settings of a configuration file, read and checked as the run does.");
    m.def("settings_for_site", [](double lat, double lon, double elev) {
        return settings_dict(settings_for_site(lat, lon, elev));
    }, "The settings skyflag-import writes for a station at the site.");
    m.def("normalized_settings", [](const py::dict& d) { return settings_dict(settings_from(d)); },
          "The settings as the engine holds them (titles padded to 8 characters).");
    m.def("record_fields", &record_field_list, "(title, width, decimals, kind) of each field of a record line.");
    m.def("summary_header", &summary_header, "The header line of the flag-count summary.");
    m.def("first_unusable_row", [](const py::dict& d, const Minutes& minutes) {
        return first_unusable_row(settings_from(d), std::span<const int64_t>(minutes.data(), minutes.size()));
    }, "The first row not later than the one before, or dated outside 1900..2099 in the records' clock; -1 if none.");
    m.def("record_clock_offset_minutes", [](const py::dict& d) { return record_clock_offset_minutes(settings_from(d)); },
          "Minutes to add to universal time to get the clock the records are kept in.");
    m.def("qc", &qc, py::arg("settings"), py::arg("utc_minutes"), py::arg("quantities"), py::arg("long"),
          py::arg("threads"), "The QC of the rows: (reals, flags, counters).");
}
