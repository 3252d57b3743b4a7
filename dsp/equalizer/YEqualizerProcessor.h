// The equalizer the dynamics follower runs over its side-chain: the edge filters of the base plus
// the bands, their harmonic copies and the listening modes in the coefficient design.
#pragma once

#include "dsp/equalizer/YEqualizerBase.h"

class YEqualizerProcessor : public YEqualizerBase
{
public:
    // Same as FreeProcessingStates.
    void ReleaseProcessingStates(YAudioFilters::IIRState* states) { FreeProcessingStates(states); }

protected:
    void DesignSections(Coefficients& set) override;

private:
    // Appends the sections of one band at set.BandCount.
    void DesignBand(const BandPoint& band, Coefficients& set) const;
};
