// The identifier texts of a plug-in's host parameters and their two lookup tables (exact, and
// tolerant of identifiers written by older versions), built on first use. Owned by the plug-in;
// used on the main thread and reset with the automation adapters under the plug-in's three locks.
#pragma once

#include "foundation/containers/YNameIndexTable.h"
#include "foundation/text/YStringList.h"

#include <functional>

class YParameterIdentifiers
{
public:
    // count() answers how many host parameters there are, make(i) the identifier of index i.
    YParameterIdentifiers(std::function<int()> count, std::function<YString(int)> make);

    // The identifier of a host index; empty outside 0 to count() - 1. What make throws goes to the
    // caller, and the fill goes on from there next time.
    YString Get(int index);
    // Index of an identifier (letter case and accents ignored, "Band 1 " may be missing); 0 for an
    // empty identifier, -1 when unknown.
    int FindExact(const YString& id);
    // As above, tolerant of identifiers written by older versions: never fails. May rewrite id
    // ("Gain (Low)" becomes "Low Gain"); matched receives the identifier found unless exact.
    int Find(YString& id, YString* matched);
    // Forgets the texts and tables; they are rebuilt on next use.
    void Reset();

private:
    // Get, with a failure answered by an empty identifier.
    YString GetGuarded(int index);

    std::function<int()> Count;
    std::function<YString(int)> Make;
    YStringList Ids;
    YNameIndexTable ExactTable, NormalizedTable;
    bool ExactTableBuilt = false, NormalizedTableBuilt = false;
};
