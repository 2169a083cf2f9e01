/*
 * Converts the netCDF files of one station in two passes. The first opens each file, compares its
 * site and units with those of the files before it, and runs its rows through a sink that only
 * notes which columns hold values. NetcdfRun gathers this, so the measured quantities of the whole
 * run are known before the second pass, which opens the files again and converts each with that
 * same list of columns. Settings and notes are filled in last, from what the first pass gathered.
 */
#include "import/netcdf/netcdf_import.h"

#include <array>
#include <optional>

#include "import/conversion_run.h"
#include "import/import_error.h"
#include "import/netcdf/arm_file.h"
#include "import/netcdf/arm_variables.h"
#include "import/text_file.h"

namespace skyflag {

namespace {

// Notes which columns hold at least one value.
class MeasuredColumns final : public RowSink {
public:
    MeasuredColumns(std::size_t columns, const std::string& file) : measured(columns, false), file_(file) {}
    void write_row(UtcMinute t, std::span<const std::string_view> values, long line) override {
        timeline_.add(t, file_, line);  // stops a file of endless or repeated times early
        // An empty text stands for a missing value; once a column has held a value it stays
        // marked. A row must not have more values than the constructor was given columns.
        for (std::size_t c = 0; c < values.size(); ++c) measured[c] = measured[c] || !values[c].empty();
    }
    std::vector<bool> measured;

private:
    // Refers to the caller's string, which must outlive this object.
    const std::string& file_;
    Timeline timeline_;
};

// The run's quantities over all files: each with the variable, unit and file of its first appearance; every other
// file must give it in the same unit, and the four pyrgeometer temperatures share one unit.
class NetcdfRun {
public:
    explicit NetcdfRun(const FormatImport& f) : f_(f) {}

    void add(const ArmFile& file, StopRequest stop);
    // The quantities measured in any file, in the order of the column settings.
    std::vector<Quantity> columns() const;
    void set_layout() const;

private:
    struct Column {
        ArmQuantity first;
        std::string file;
        bool measured = false;
    };
    void check_unit(const ArmQuantity& q, const std::string& file);

    const FormatImport& f_;
    // Numbers run from 1, hence the extra slot. An empty slot means that no file so far has a
    // variable for the quantity.
    std::array<std::optional<Column>, kQuantityCount + 1> columns_;  // by quantity number
};

void NetcdfRun::check_unit(const ArmQuantity& q, const std::string& file) {
    const int a = number_of(q.quantity);
    // The four pyrgeometer temperatures share one unit switch.
    const int unitOf = is_pyrgeometer_temperature(q.quantity) ? number_of(Quantity::LWdTc) : a;
    // When unitOf equals a, only that slot is compared. Otherwise the loop runs from LWdTc through
    // the last quantity, so the numbering must keep pyrgeometer temperatures, and nothing else,
    // from LWdTc on.
    for (int b = unitOf; b <= (unitOf == a ? a : kQuantityCount); ++b) {
        const auto& reference = columns_[b];
        if (!reference || reference->first.unit == q.unit) continue;
        refuse_input(file, 0, "variable '" + q.variable.name + "' is in " + quote(q.unitText) + ", variable '" +
                                  reference->first.variable.name + "' of " + reference->file + " in " +
                                  quote(reference->first.unitText) +
                                  (unitOf == a ? "" : " (all pyrgeometer temperatures need one unit)"));
    }
}

void NetcdfRun::add(const ArmFile& file, StopRequest stop) {
    std::vector<Quantity> found;
    for (const ArmQuantity& q : file.quantities()) {
        check_unit(q, file.path());
        auto& column = columns_[number_of(q.quantity)];
        // The first file to have the quantity stays the reference. A variable with nothing but
        // missing values keeps its slot here but yields no column, as measured stays false.
        if (!column) column = Column{q, file.path()};
        found.push_back(q.quantity);
    }
    MeasuredColumns measured(found.size(), file.path());
    file.convert(found, measured, stop);
    for (std::size_t c = 0; c < found.size(); ++c) columns_[number_of(found[c])]->measured |= measured.measured[c];
}

std::vector<Quantity> NetcdfRun::columns() const {
    std::vector<Quantity> measured;
    for (int a = 1; a <= kQuantityCount; ++a) {
        if (columns_[a] && columns_[a]->measured) measured.push_back(quantity_number(a));
    }
    return measured;
}

void NetcdfRun::set_layout() const {
    set_converted_layout(f_.settings, f_.notes, columns());
    Settings& s = f_.settings;
    set_unit_switches(s, f_.notes, [&](Quantity q) {
        return columns_[number_of(q)] ? columns_[number_of(q)]->first.unit : Unit::Standard;
    });
    s.dirflg = 0;
    for (int a = 1; a <= kQuantityCount; ++a) {
        // A quantity without a variable in any file gets no note here; one with a variable but no
        // value gets the reason it is left out.
        if (!columns_[a]) continue;
        const ArmQuantity& q = columns_[a]->first;
        if (columns_[a]->measured) {
            f_.notes.columnSources[a] = "'" + q.variable.name + "', " + q.unitText;
        } else {
            f_.notes.unmappedReasons[a] = "'" + q.variable.name + "' is missing throughout";
        }
    }
}

std::string names_looked_for() {
    std::string names;
    for (int a = 1; a <= kQuantityCount; ++a) {
        for (std::string_view name : arm_variable_names(quantity_number(a))) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

}  // namespace

ImportedFiles import_netcdf_files(const FormatImport& f, const Site& siteOption) {
    NetcdfRun run(f);
    Site site;
    std::string siteFile = f.files[0];
    for (const std::string& path : f.files) {
        // has_netcdf_signature() looks inside gzip, so a compressed file can count as netCDF
        // there; this test must come before ArmFile opens the path.
        if (is_gzip_compressed(path)) {
            refuse_input(path, 0, "gzip-compressed: the netCDF library reads netCDF files as they are; decompress them "
                                  "first (gunzip)");
        }
        const ArmFile file(path);
        if (!file.site().same_place(site)) {
            refuse_input(path, 0, "lies at " + to_text(file.site()) + ", " + siteFile + " at " + to_text(site) +
                                      ": one station per run");
        }
        // The first file with coordinates sets the station, and siteFile names it in later
        // refusals and in the result.
        if (!site.located() && file.site().located()) {
            site = file.site();
            siteFile = path;
        }
        run.add(file, f.stop);
    }
    const std::vector<Quantity> columns = run.columns();
    if (columns.empty()) {
        refuse_input(f.files[0], 0, "no values of any quantity skyflag reads: none of the variables " + names_looked_for() +
                                        " holds one");
    }
    if (!site.overridden_by(siteOption).located()) {
        refuse_input(f.files[0], 0, "no coordinates: neither lat and lon in the file nor --site; give them with "
                                    "--site LAT,LON[,ELEV]");
    }
    ConversionRun conversion(f.workdir, f.timeline, columns, f.stop);
    for (const std::string& path : f.files) {
        // The first pass asks a file only for the quantities it has; here it is asked for those of
        // the whole run, so convert() has to cope with a quantity this file lacks.
        conversion.convert_file(path, [&](RowSink& sink) { ArmFile(path).convert(columns, sink, f.stop); });
    }
    run.set_layout();
    return {"data/", conversion.names(), site, "lat, lon and alt of " + siteFile,
            std::to_string(f.files.size()) + " ARM netCDF file(s), converted into data/"};
}

}  // namespace skyflag
