// The dynamics follower's attack and release modes as enumeration values (no loader type; an
// empty or unknown name gives "Fast").
#pragma once

#include "dsp/dynamics/YDynamicsProcessorFollower.h"
#include "gui/values/YValueEnum.h"

template <>
struct YValueEnumTraits<YDynamicsProcessorFollower::YAttackReleaseProcessor::Mode>
{
    static constexpr int Count = YDynamicsProcessorFollower::YAttackReleaseProcessor::ModeCount;
    static constexpr const char* TypeName = nullptr;
    static const char* GetName(int index) { return YDynamicsProcessorFollower::GetModeName(index); }
    static int Parse(const YString& text) { return YDynamicsProcessorFollower::ParseMode(text); }
};

using YValueFollowerMode = YValueEnum<YDynamicsProcessorFollower::YAttackReleaseProcessor::Mode>;
