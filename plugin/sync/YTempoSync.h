// The note values of tempo-synchronised settings other than the modulators' ("Off", "32" ...
// "1/64 T"), parsed by name without regard to case.
#pragma once

#include "foundation/text/YString.h"

namespace YTempoSync
{
inline constexpr int Count = 25;
extern const char* const Names[Count];
// The index of a note value name; an empty or unknown name gives 0 ("Off").
int ParseTempoSync(const YString& name);
}
