/*
 * Imports the tables of one station in two passes over the files. The first reads only the
 * headers: TableRun gathers the quantities and checks that units and direct kind agree, and
 * metadata_site checks that the places do. The second converts the rows, so a conflict between
 * tables or missing coordinates are refused before any row is converted. The settings and notes
 * are written last, from what TableRun collected.
 */
#include "import/table/table_import.h"

#include <array>
#include <optional>

#include "import/conversion_run.h"
#include "import/import_error.h"
#include "import/table/table_rows.h"

namespace skyflag {

namespace {

// The run's layout: the quantities any table has, in the order of the column settings, each with the unit, the
// direct kind and the header of the first table that has it; every other table must agree on units and kind.
class TableRun {
public:
    explicit TableRun(const FormatImport& f) : f_(f) {}

    void add(const TableLayout& layout, const std::string& file);
    const std::vector<Quantity>& columns() const { return columns_; }
    void set_layout() const;

private:
    const FormatImport& f_;
    std::array<std::optional<TableColumn>, kQuantityCount + 1> first_;  // by quantity number
    // The first column of each unit switch, by quantity number; the four pyrgeometer temperatures share LWdTc's.
    std::array<std::optional<TableColumn>, kQuantityCount + 1> unitReference_;
    // The file that gave the entry of unitReference_ with the same number, named when a later
    // column disagrees with it.
    std::array<std::string, kQuantityCount + 1> unitFile_;
    std::optional<bool> directHorizontal_;
    std::vector<Quantity> columns_;
};

void TableRun::add(const TableLayout& layout, const std::string& file) {
    for (int a = 1; a <= kQuantityCount; ++a) {
        const auto& column = layout.quantities[a];
        if (!column) continue;
        const Quantity q = quantity_number(a);
        // The four pyrgeometer temperatures share one unit switch.
        const int unitOf = is_pyrgeometer_temperature(q) ? number_of(Quantity::LWdTc) : a;
        if (!first_[a]) first_[a] = column;
        // Kept apart from first_ because the reference may be another quantity's column. If the
        // first table has only a pyrgeometer temperature other than LWdTc, that column fills
        // LWdTc's entry here while first_ stays empty for LWdTc. A column that has just become the
        // reference is compared with itself below and passes.
        if (!unitReference_[unitOf]) {
            unitReference_[unitOf] = column;
            unitFile_[unitOf] = file;
        }
        const TableColumn& reference = *unitReference_[unitOf];
        if (column->unit != reference.unit) {
            refuse_input(file, 0, "column " + quote(column->header) + " is in " + std::string(unit_name(q, column->unit)) +
                                      ", column " + quote(reference.header) + " of " + unitFile_[unitOf] + " in " +
                                      std::string(unit_name(q, reference.unit)) +
                                      (unitOf == a ? "" : " (all pyrgeometer temperatures need one unit)"));
        }
        // Only tables with a direct column take part: in the others directHorizontal is merely
        // false and would clash with a table that gives the beam on the horizontal.
        if (q == Quantity::DIR) {
            if (directHorizontal_ && *directHorizontal_ != layout.directHorizontal) {
                refuse_input(file, 0, "the direct beam is given on the horizontal in some tables and at normal incidence "
                                      "in others");
            }
            directHorizontal_ = layout.directHorizontal;
        }
    }
    // Rebuilt from first_ after each table, so the order follows the quantity numbers and not the
    // files: quantities 2 and 5 in one table and 3 in the next give 2, 3, 5.
    columns_.clear();
    for (int a = 1; a <= kQuantityCount; ++a) {
        if (first_[a]) columns_.push_back(quantity_number(a));
    }
}

// To be called after the last add. Quantities that no table has get the standard unit, and without
// a direct column dirflg is 0.
void TableRun::set_layout() const {
    set_converted_layout(f_.settings, f_.notes, columns_);
    Settings& s = f_.settings;
    set_unit_switches(s, f_.notes,
                      [&](Quantity q) { return first_[number_of(q)] ? first_[number_of(q)]->unit : Unit::Standard; });
    s.dirflg = directHorizontal_.value_or(false) ? 1 : 0;
    for (int a = 1; a <= kQuantityCount; ++a) {
        if (first_[a]) f_.notes.columnSources[a] = "'" + first_[a]->header + "'";
    }
}

// The site of the first table whose metadata locates it, and that table; refuses tables of different places.
std::pair<Site, std::string> metadata_site(const std::vector<TableLayout>& layouts, const std::vector<std::string>& files) {
    Site site;
    std::string from;
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const Site& s = layouts[i].site;
        // Tables without a location are passed over, neither setting the place nor conflicting
        // with it. This also comes before the range check, which reads latitude and longitude
        // without testing that they are there. If no table has a location, the returned site is
        // unlocated and the file name empty.
        if (!s.located()) continue;
        if (*s.latitude < -90 || *s.latitude > 90 || *s.longitude < -180 || *s.longitude > 180) {
            refuse_input(files[i], 0, "the metadata's coordinates are out of range (" + to_text(s) + ")");
        }
        if (!site.located()) {
            site = s;
            from = files[i];
        } else if (!site.same_place(s)) {
            refuse_input(files[i], 0, "lies at " + to_text(s) + ", " + from + " at " + to_text(site) + ": one station per run");
        }
    }
    return {site, from};
}

}  // namespace

ImportedFiles import_table_files(const FormatImport& f, const ColumnChoices& choices, const Site& siteOption,
                                 std::optional<int> utcOffset, bool shortHeader) {
    std::vector<TableLayout> layouts;
    TableRun run(f);
    for (const std::string& file : f.files) {
        TextFile in(file, f.stop);
        // Run through read_checked so that a header garbled by damaged gzip data is reported as
        // damage to the file and not just as a bad header.
        read_checked(in, [&] { layouts.push_back(read_table_header(in, choices, utcOffset)); });
        run.add(layouts.back(), file);
    }
    const auto [site, siteFile] = metadata_site(layouts, f.files);
    // The option and the metadata are combined only for this test; the site returned at the end is
    // the metadata's own.
    if (!site.overridden_by(siteOption).located()) {
        refuse_input(f.files[0], 0, "no coordinates: the table gives no LATITUDE and LONGITUDE in metadata lines (as "
                                    "tables of local time, such as MIDC's, never do) and no --site was given; give them "
                                    "with --site LAT,LON[,ELEV]");
    }
    ConversionRun conversion(f.workdir, f.timeline, run.columns(), f.stop);
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        conversion.convert_text(f.files[i], [&](TextFile& in, RowSink& sink) {
            // Called only to move this reader past the metadata and the header; its result is
            // dropped, as layouts[i] already holds it. Without it, TableRows would take those
            // lines for rows.
            read_table_header(in, choices, utcOffset);
            TableRows(layouts[i], run.columns(), shortHeader).convert(in, sink);
        });
    }
    run.set_layout();
    // Names the time source of the first table only. At least one file is required here, as it is
    // for files[0] above.
    f.notes.wholeNumbers += ", from " + layouts.front().timeSource;
    return {"data/", conversion.names(), site, "metadata of " + siteFile,
            std::to_string(f.files.size()) + " table(s), converted into data/"};
}

}  // namespace skyflag
