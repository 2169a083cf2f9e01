/*
 * Checks how a result file's name is made from an 80-character entry or from a date: the part
 * before the first dot, or the date, then a dot, a q and the three characters after the entry's
 * last dot.
 */
#include "pipeline/output_names.h"

#include <gtest/gtest.h>

namespace skyflag {
namespace {

std::string entry(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(OutputNames, FromTheEntry) {
    // An entry without a dot gives just q and its first three letters.
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {
        {"ABC20120315.dat", "ABC20120315.qdat"}, {"site.2012.dat", "site.qdat"}, {"x.a", "x.qa"},
        {"data", "qdat"},                         {"a.1.dat", "a.qdat"},         {"  lead.txt", "lead.qtxt"},
    };
    for (const auto& c : cases) {
        const std::string e = entry(c.entry);
        const std::string field = name_from_entry(e, output_extension(e));
        EXPECT_EQ(field.size(), 80u);
        EXPECT_EQ(file_system_name(field), c.name) << c.entry;
    }
}

TEST(OutputNames, ExtensionWhenTheLastDotEndsTheEntry) {
    // The dot is the 80th character, so blanks replace the three that would follow.
    const std::string e = std::string(79, 'x') + ".";
    EXPECT_EQ(output_extension(e), "q   ");
}

TEST(OutputNames, FromTheDate) {
    const std::string field = name_from_date("20120315", output_extension(entry("anything.dat")));
    EXPECT_EQ(field, "20120315.qdat" + std::string(67, ' '));
}

TEST(OutputNames, FileSystemNameDropsOuterBlanks) {
    EXPECT_EQ(file_system_name("  data/a b.dat  "), "data/a b.dat");
    EXPECT_EQ(file_system_name("    "), "");
}

}  // namespace
}  // namespace skyflag
