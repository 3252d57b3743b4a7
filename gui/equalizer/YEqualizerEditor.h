// YEqualizerEditor: the graph editor "EqEditor" of an equalizer: its band graph, auto-listen
// graph, response curve and frequency areas over a log-frequency and a decibel axis, the band
// point and filter-type pictures, and the one band settings window it opens on a right click.
// The editor edits copies of the six bands; CommitBand hands a copy to the equalizer, which
// clamps it, reads the clamped band back, redesigns, and only then reports the change (to the
// automation through the equalizer's observer, and to BandChanged). The equalizer does not own
// its editor: the control tree does; an equalizer that goes first detaches it. Main thread.
#pragma once

#include "dsp/equalizer/YEqualizerProcessor.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/equalizer/YEqAutoListenGraph.h"
#include "gui/equalizer/YEqBandGraph.h"
#include "gui/equalizer/YEqShapeGraph.h"
#include "gui/graphs/YAreasGraph.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YGraphEditor.h"

class YEqBandSettingsWindow;

// A band index carried by the editor's events.
struct YOnEqBandParams : YEventParams
{
    int Band = -1;
};

class YEqualizerEditor : public YGraphEditor, public YEqualizerProcessor::EditorLink
{
public:
    YEqualizerEditor(YControl* parent, YEqualizerProcessor& equalizer);
    // Closes the band settings window, ends listening and clears the equalizer's editor record.
    ~YEqualizerEditor() override;

    // Registers the editor as the equalizer's editor seam (the editor layer's start-up).
    static void RegisterSeam();

    // The equalizer, or null once it has gone.
    YEqualizerProcessor* GetEqualizer() const { return Equalizer; }
    // The equalizer goes away: the editor closes its settings window, keeps its last bands and edits
    // nothing any more.
    void EqualizerGone() override;

    // The editor's copy of a band (0 .. 5).
    YEqualizerBase::BandPoint& GetBand(int index) { return Bands[ClampBand(index)]; }
    const YEqualizerBase::BandPoint& GetBand(int index) const { return Bands[ClampBand(index)]; }
    // Writes the copy of a band into the equalizer (which clamps it) and takes the clamped band
    // back; then redesigns, reports automation sub-values first .. last (none when first > last),
    // fires BandChanged, refreshes the band settings window and repaints.
    void CommitBand(int index, int first, int last);
    // The copies from the equalizer (after a load or host automation).
    void ReloadBands();

    // Opens the band settings window for a band, replacing an open one.
    void OpenBandSettings(int band);
    void CloseBandSettings();
    YEqBandSettingsWindow* GetBandSettings() const { return BandSettings; }
    // Posts the band right-click (the settings window opens from the posted event).
    void PostBandRightClicked(int band);

    // A band's point picture, or null when none loaded; a filter type's picture (possibly empty).
    const YBitmap* GetBandPicture(int band) const;
    const YBitmap& GetTypePicture(int type) const { return TypePictures[ClampType(type)]; }

    YEqBandGraph& GetBandGraph() { return BandGraph; }
    YEqAutoListenGraph& GetListenGraph() { return ListenGraph; }
    YEqShapeGraph& GetResponseGraph() { return Response; }
    YAreasGraph& GetAreasGraph() { return Areas; }

    // YControl: the bands are read again before each paint unless a band is held.
    void Paint(YDrawer& drawer) override;

    // Fired with the band after each committed change.
    YEvent<YOnEqBandParams> BandChanged;
    // Posted on a right click over a band.
    YEvent<YOnEqBandParams> BandRightClicked;

private:
    static int ClampBand(int index) { return index < 0 ? 0 : index >= YEqualizerBase::BandCount ? 5 : index; }
    static int ClampType(int type) { return type < 0 ? 0 : type > 8 ? 8 : type; }
    void LoadPictures();
    void OnBandRightClicked(YOnEqBandParams* params);
    void OnBandSettingsClosed(YOnNotifyParams* params);
    // The editor's documentation: the page of a band settings window for the first band.
    void OnGenerateGraphDoc(YOnGenerateDocParams* params);

    YEqualizerProcessor* Equalizer;
    YEqualizerBase::BandPoint Bands[YEqualizerBase::BandCount];
    YBitmap BandPictures[YEqualizerBase::BandCount];
    YBitmap TypePictures[9];
    YAxisRendererFrequencyLog FrequencyAxis{YEqualizerBase::MinimumX, YEqualizerBase::MaximumX};
    YAxisRendererVolumedBValues GainAxis{6, "dB", YEqualizerBase::MinimumGain, YEqualizerBase::MaximumGain};
    YEqBandGraph BandGraph{*this};
    YEqAutoListenGraph ListenGraph{*this};
    YEqShapeGraph Response{*this};
    YAreasGraph Areas;
    YEqBandSettingsWindow* BandSettings = nullptr; // owned
};
