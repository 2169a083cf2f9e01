/*
 * Keeps the one list that ties each counter to its printed title, the width of that title's field,
 * its kind and a short description, and hands it out read-only through counter_table. A counter's
 * own number is its row in the list, so a caller can go from a counter to its description by plain
 * indexing. Two checks at compile time guard this: one compares the number of rows with
 * kCounterCount, the other compares each row's counter with its position.
 */
#include "qc/counter_table.h"

namespace skyflag {

namespace {

using K = CounterKind;

// A new counter needs its row at the position of its number, not simply at the end. Each width is
// larger than its title, which leaves room for a blank between neighbours: "cqc19" has 5
// characters in a field of 6, "tn9&10" has 6 in 7 and "totn" 4 in 5. Titles with "&" belong to
// counters that stand for a lower and an upper bound tested together: one check of LWdn against Ta
// bumps tn5_6 once, and on failure one of nqc5, cqc11, nqc6 and cqc12.
constexpr CounterMeaning kCounters[] = {
    {pqc1, "pqc1", 6, K::PhysicallyPossible, "GSW below physically possible min"},
    {pqc2, "pqc2", 6, K::PhysicallyPossible, "GSW above physically possible max"},
    {pqc3, "pqc3", 6, K::PhysicallyPossible, "DIF below physically possible min or Rayleigh limit"},
    {pqc4, "pqc4", 6, K::PhysicallyPossible, "DIF above physically possible max"},
    {pqc5, "pqc5", 6, K::PhysicallyPossible, "DIR below physically possible min"},
    {pqc6, "pqc6", 6, K::PhysicallyPossible, "DIR above physically possible max"},
    {pqc7, "pqc7", 6, K::PhysicallyPossible, "SWup below physically possible min"},
    {pqc8, "pqc8", 6, K::PhysicallyPossible, "SWup above physically possible max"},
    {pqc9, "pqc9", 6, K::PhysicallyPossible, "LWdn below physically possible min"},
    {pqc10, "pqc10", 6, K::PhysicallyPossible, "LWdn above physically possible max"},
    {pqc11, "pqc11", 6, K::PhysicallyPossible, "LWup below physically possible min"},
    {pqc12, "pqc12", 6, K::PhysicallyPossible, "LWup above physically possible max"},
    {eqc1, "eqc1", 6, K::ExtremelyRare, "GSW below extremely rare min"},
    {eqc2, "eqc2", 6, K::ExtremelyRare, "GSW above extremely rare max"},
    {eqc3, "eqc3", 6, K::ExtremelyRare, "DIF below extremely rare min"},
    {eqc4, "eqc4", 6, K::ExtremelyRare, "DIF above extremely rare max"},
    {eqc5, "eqc5", 6, K::ExtremelyRare, "DIR below extremely rare min"},
    {eqc6, "eqc6", 6, K::ExtremelyRare, "DIR above extremely rare max"},
    {eqc7, "eqc7", 6, K::ExtremelyRare, "SWup below extremely rare min"},
    {eqc8, "eqc8", 6, K::ExtremelyRare, "SWup above extremely rare max"},
    {eqc9, "eqc9", 6, K::ExtremelyRare, "LWdn below extremely rare min"},
    {eqc10, "eqc10", 6, K::ExtremelyRare, "LWdn above extremely rare max"},
    {eqc11, "eqc11", 6, K::ExtremelyRare, "LWup below extremely rare min"},
    {eqc12, "eqc12", 6, K::ExtremelyRare, "LWup above extremely rare max"},
    {nqc1, "nqc1", 6, K::Comparison, "GSW / (DIR + DIF) outside its bounds"},
    {nqc2, "nqc2", 6, K::Comparison, "DIF / GSW above its bound"},
    {nqc3, "nqc3", 6, K::Comparison, "sun tracker off the sun"},
    {nqc4, "nqc4", 6, K::Comparison, "SWup above downwelling shortwave + 25"},
    {nqc5, "nqc5", 6, K::Comparison, "LWdn below extremely rare min from Ta"},
    {nqc6, "nqc6", 6, K::Comparison, "LWdn above extremely rare max from Ta"},
    {nqc7, "nqc7", 6, K::Comparison, "LWup below extremely rare min from Ta"},
    {nqc8, "nqc8", 6, K::Comparison, "LWup above extremely rare max from Ta"},
    {nqc9, "nqc9", 6, K::Comparison, "LWdn too far below LWup (extremely rare)"},
    {nqc10, "nqc10", 6, K::Comparison, "LWdn too far above LWup (extremely rare)"},
    {cqc1, "cqc1", 6, K::Configurable, "GSW above configurable max"},
    {cqc2, "cqc2", 6, K::Configurable, "DIF above configurable max"},
    {cqc3, "cqc3", 6, K::Configurable, "DIR above configurable max"},
    {cqc4, "cqc4", 6, K::Configurable, "SWup above configurable max"},
    {cqc5, "cqc5", 6, K::Configurable, "LWdn below configurable min"},
    {cqc6, "cqc6", 6, K::Configurable, "LWdn above configurable max"},
    {cqc7, "cqc7", 6, K::Configurable, "LWup below configurable min"},
    {cqc8, "cqc8", 6, K::Configurable, "LWup above configurable max"},
    {cqc9, "cqc9", 6, K::Configurable, "SWup above albedo limit, no snow"},
    {cqc10, "cqc10", 6, K::Configurable, "SWup above albedo limit, snow"},
    {cqc11, "cqc11", 6, K::Configurable, "LWdn below configurable min from Ta"},
    {cqc12, "cqc12", 6, K::Configurable, "LWdn above configurable max from Ta"},
    {cqc13, "cqc13", 6, K::Configurable, "LWup below configurable min from Ta"},
    {cqc14, "cqc14", 6, K::Configurable, "LWup above configurable max from Ta"},
    {cqc15, "cqc15", 6, K::Configurable, "LWdn too far below LWup (configurable)"},
    {cqc16, "cqc16", 6, K::Configurable, "LWdn too far above LWup (configurable)"},
    {cqc17, "cqc17", 6, K::Configurable, "pyrgeometer temperature off AvgLWT or Ta"},
    {cqc18, "cqc18", 6, K::Configurable, "pyrgeometer case minus dome out of range"},
    {cqc19, "cqc19", 6, K::Configurable, "Ta out of range or off AvgLWT"},
    {tq1, "tq1", 6, K::Tested, "GSW present"},
    {tq2, "tq2", 6, K::Tested, "DIF present"},
    {tq3, "tq3", 6, K::Tested, "DIR present"},
    {tq4, "tq4", 6, K::Tested, "SWup present"},
    {tq5, "tq5", 6, K::Tested, "LWdn present"},
    {tq6, "tq6", 6, K::Tested, "LWup present"},
    {tn1, "tn1", 6, K::Tested, "GSW / (DIR + DIF) tested"},
    {tn2, "tn2", 6, K::Tested, "DIF / GSW tested"},
    {tn4, "tn4", 6, K::Tested, "SWup against shortwave down tested"},
    {tn5_6, "tn5&6", 6, K::Tested, "LWdn against Ta tested"},
    {tn7_8, "tn7&8", 6, K::Tested, "LWup against Ta tested"},
    // The header line gives this title a field of 7 and the last one of 5, as stored summaries have them.
    {tn9_10, "tn9&10", 7, K::Tested, "LWdn against LWup tested"},
    {tc13, "tc13", 6, K::Tested, "Ta present"},
    {totn, "totn", 5, K::Records, "records read"},
};
// The array takes its length from the rows written above, so a forgotten row shows up here as a
// wrong count. With the length given in the declaration instead, missing rows at the end would be
// filled with zeros and the count would still agree.
static_assert(std::size(kCounters) == kCounterCount);

// Compares each row's counter with its index during compilation. If the rows of tn2 and tn4
// changed places, the loop would return false at the first of them. A repeated counter fails as
// well, since one number cannot match two positions.
constexpr bool in_counter_order() {
    for (int c = 0; c < kCounterCount; ++c) {
        if (kCounters[c].counter != c) return false;
    }
    return true;
}
// Works together with the count above: the loop ends at kCounterCount and would not see surplus
// rows after it.
static_assert(in_counter_order());

}  // namespace

// The span points at the constant array itself, which lasts as long as the program, so the caller
// may keep it and has nothing to release.
std::span<const CounterMeaning> counter_table() { return kCounters; }

}  // namespace skyflag
