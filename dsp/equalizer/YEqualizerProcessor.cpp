/*
 * Adds editor hookup and band design to the base equalizer. A process-wide seam creates editors,
 * and the editor and its link are kept under the base lock. DesignSections fills a set with the
 * listening band-pass, the one listened band or every enabled band, expanding each band into
 * sloped repeats or harmonic sections.
 */
#include "dsp/equalizer/YEqualizerProcessor.h"

#include "foundation/threads/YLockGuard.h"

#include <cmath>

using namespace YAudioFilters;

namespace
{
YEqualizerProcessor::EditorSeam* EqualizerEditorSeam = nullptr; // main thread
} // namespace

YEqualizerProcessor::~YEqualizerProcessor()
{
    EditorLink* link = nullptr;
    {
        YLockGuard guard(GetLock());
        link = Link;
        Link = nullptr;
        Editor = nullptr;
    }
    // The link is told only after the lock is released, so its handler never runs while the lock
    // is held.
    if (link != nullptr)
        link->EqualizerGone();
}

void YEqualizerProcessor::SetEditorSeam(EditorSeam* seam)
{
    EqualizerEditorSeam = seam;
}

YEqualizerProcessor::EditorSeam* YEqualizerProcessor::GetEditorSeam()
{
    return EqualizerEditorSeam;
}

YControl* YEqualizerProcessor::CreateEditor(YControl* parent)
{
    if (EqualizerEditorSeam == nullptr)
        return nullptr;
    return EqualizerEditorSeam->CreateEditor(*this, parent);
}

YControl* YEqualizerProcessor::GetEditor() const
{
    YLockGuard guard(GetLock());
    return Editor;
}

void YEqualizerProcessor::SetEditor(YControl* editor, EditorLink* link)
{
    YLockGuard guard(GetLock());
    Editor = editor;
    Link = editor != nullptr ? link : nullptr;
}

void YEqualizerProcessor::DesignSections(Coefficients& set)
{
    YEqualizerBase::DesignSections(set);
    int first = 0, last = BandCount - 1;
    if (IsListeningToBand())
        first = last = ListenedBand < BandCount ? ListenedBand : BandCount - 1;
    if (ListenAtPoint)
    {
        // Same width-to-Q rule as the bands: width 0.5 gives 20 − 19.95·0.841 ≈ 3.22.
        const double q = 20 - 19.95 * std::pow(ListenWidth, 0.25);
        DesignSection(set.Bands[0], BandPass, 0, ListenFrequency, q);
        set.BandCount = 1;
        return;
    }
    if (BandGainMultiplier <= 1e-20f)
        return;
    for (int b = first; b <= last; ++b)
        if (Bands[b].Enabled)
            DesignBand(Bands[b], set);
}

void YEqualizerProcessor::DesignBand(const BandPoint& band, Coefficients& set) const
{
    const double q = band.GetQ();
    const double f0 = std::pow(10.0, band.X);
    const double gain = BandGainMultiplier * band.Y;
    const FilterType type = FilterType(band.type);
    const bool shaped = type == Peak || type == LowShelf || type == HighShelf;
    // Only sloped types repeat their section by the order; the others ignore a stored order.
    int n = shaped ? band.HarmonicsMaxCount + 1 : GetFilterTypeSlope(type) != 0 ? band.Order + 1 : 1;
    if (n > HarmonicCount + 1)
        n = HarmonicCount + 1;
    auto room = [&set] { return set.BandCount < MaxBandSections; };

    if (IsListeningToBand())
    {
        if (shaped || type == Notch || type == AllPass)
        {
            // What the band adds to the signal: its response minus one.
            Filter<double>& section = set.Bands[set.BandCount++];
            // Designed for a linear gain of 10^(g/20) + 1 so that, once one is subtracted, the
            // centre response is the band's own gain: 6 dB gives 1.995 + 1, designed as 9.53 dB.
            DesignSection(section, type, std::fabs(20 * std::log10(std::pow(10.0, gain / 20) + 1)), f0, q);
            // Subtracting the denominator (1, −NegA1, −NegA2) from the numerator turns H into H −
            // 1 with the same poles.
            section.B0 -= 1;
            section.B1 += section.NegA1;
            section.B2 += section.NegA2;
            return;
        }
        for (int i = 0; i < n && room(); ++i)
            DesignSection(set.Bands[set.BandCount++], type, std::fabs(gain), f0, q);
        return;
    }

    double g = gain, f = f0, sectionQ = q;
    const bool octaves = std::fabs(band.HarmonicsSemitones - 12) < 1e-20;
    for (int i = 0; i < n && room(); ++i)
    {
        // Unchecked harmonics are skipped, but gain and frequency still advance, so later ones
        // keep their place.
        if (i == 0 || band.Harmonics[i - 1])
            DesignSection(set.Bands[set.BandCount++], type, g, f, sectionQ);
        if (!shaped)
            continue;
        g *= band.HarmonicsDepth;
        // With the default depth of 0, the loop ends after the first section.
        if (std::fabs(g) < 0.001)
            break;
        if (band.HarmonicsLinear)
        {
            // The exponent is 2^(s/12) − 1, which is 1 at 12 semitones and gives f0·2, f0·3 and so
            // on; each partial's Q moves a tenth of the way to 20.
            f = octaves ? f0 * (i + 2) : f0 * std::pow(i + 2.0, std::pow(2.0, band.HarmonicsSemitones / 12) - 1);
            sectionQ += (20 - sectionQ) * 0.1;
        }
        else
            f = octaves ? f * 2 : f * std::pow(2.0, band.HarmonicsSemitones / 12);
        // Example at 48 kHz with f0 = 5 kHz in octaves: 10 kHz, then 20 kHz, then 40 kHz stops the
        // loop.
        if (f >= SampleRate / 2)
            break;
    }
}
