// The enumerated settings of the modulation objects as values of the editors' switches and
// selectors: their names are the modulation's stored names, a name is read without regard to case
// and an empty or unknown name gives the first member.
#pragma once

#include "gui/values/YValueEnum.h"
#include "modulation/targets/YModulationNames.h"

#define YMODULATION_VALUE_TRAITS(T, N, TABLE, PARSE)                                                                   \
    template <>                                                                                                        \
    struct YValueEnumTraits<T>                                                                                         \
    {                                                                                                                  \
        static constexpr int Count = N;                                                                                \
        static constexpr const char* TypeName = nullptr;                                                               \
        static const char* GetName(int index) { return TABLE.Names[index]; }                                           \
        static int Parse(const YString& text) { return PARSE(text); }                                                  \
    }

YMODULATION_VALUE_TRAITS(YRangeMode, 5, RangeModeNames, ParseRangeMode);
YMODULATION_VALUE_TRAITS(YLFOFollowerMode, 4, LFOFollowerModeNames, ParseLFOFollowerMode);
YMODULATION_VALUE_TRAITS(YLFOEnvelopeMode, 2, LFOEnvelopeModeNames, ParseLFOEnvelopeMode);
YMODULATION_VALUE_TRAITS(YLFOEnvelopeAction, 6, LFOEnvelopeActionNames, ParseLFOEnvelopeAction);
YMODULATION_VALUE_TRAITS(YLFORandomMode, 2, LFORandomModeNames, ParseLFORandomMode);
YMODULATION_VALUE_TRAITS(YMultiParameterValueMode, 2, MultiParameterValueModeNames, ParseMultiParameterValueMode);

#undef YMODULATION_VALUE_TRAITS

using YValueRangeMode = YValueEnum<YRangeMode>;
using YValueLFOFollowerMode = YValueEnum<YLFOFollowerMode>;
using YValueLFOEnvelopeMode = YValueEnum<YLFOEnvelopeMode>;
using YValueLFOEnvelopeAction = YValueEnum<YLFOEnvelopeAction>;
using YValueLFORandomMode = YValueEnum<YLFORandomMode>;
using YValueMultiParameterValueMode = YValueEnum<YMultiParameterValueMode>;
