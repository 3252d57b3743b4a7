// The equalizer the dynamics follower runs over its side-chain: the edge filters of the base plus
// the bands, their harmonic copies and the listening modes in the coefficient design. Its editor
// ("EqEditor") is made by the editor layer through the seam below, so the processor stays
// headless: without a registered seam there is no editor and everything else works the same.
#pragma once

#include "dsp/equalizer/YEqualizerBase.h"

class YControl;

class YEqualizerProcessor : public YEqualizerBase
{
public:
    // What the editor layer registers at start-up: makes the editor of an equalizer under a parent
    // control.
    class EditorSeam
    {
    public:
        virtual YControl* CreateEditor(YEqualizerProcessor& equalizer, YControl* parent) = 0;

    protected:
        ~EditorSeam() = default;
    };
    // An editor of the equalizer, told when the equalizer goes away first.
    class EditorLink
    {
    public:
        virtual void EqualizerGone() = 0;

    protected:
        ~EditorLink() = default;
    };

    YEqualizerProcessor() = default;
    // An editor that still shows this equalizer is detached first.
    ~YEqualizerProcessor() override;

    // Same as FreeProcessingStates.
    void ReleaseProcessingStates(YAudioFilters::IIRState* states) { FreeProcessingStates(states); }

    // Main thread. The seam in use (null: none); the caller keeps it alive while registered.
    static void SetEditorSeam(EditorSeam* seam);
    static EditorSeam* GetEditorSeam();
    // The editor control under the parent, recorded as this equalizer's editor under the lock; null
    // without a seam.
    YControl* CreateEditor(YControl* parent);
    // The recorded editor, or null. An editor records itself with its link and clears the record
    // when it goes.
    YControl* GetEditor() const;
    void SetEditor(YControl* editor, EditorLink* link);

protected:
    void DesignSections(Coefficients& set) override;

private:
    // Appends the sections of one band at set.BandCount.
    void DesignBand(const BandPoint& band, Coefficients& set) const;

    YControl* Editor = nullptr; // guarded by the lock
    EditorLink* Link = nullptr; // guarded by the lock
};
