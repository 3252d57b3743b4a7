/*
 * Maps each tempo-sync note value name to its index, which is the position of that name in Names.
 */
#include "plugin/sync/YTempoSync.h"

#include "foundation/containers/YIdentifierTable.h"

const char* const YTempoSync::Names[YTempoSync::Count] = {
    "Off", "32",    "32 T", "16",    "16 T", "8",     "8 T",  "4",      "4 T",  "2",      "2 T",  "1",     "1 T",
    "1/2", "1/2 T", "1/4",  "1/4 T", "1/8",  "1/8 T", "1/16", "1/16 T", "1/32", "1/32 T", "1/64", "1/64 T"};

int YTempoSync::ParseTempoSync(const YString& name)
{
    // Built once, on the first call, from Names, so the order of Names fixes every index.
    static YIdentifierTable<Count> table(Names);
    return table.Parse(name);
}
