/*
 * Builds and runs the equalizer's graph editor. The constructor registers with the equalizer,
 * copies its bands, loads the pictures and stacks the four graphs over the log-frequency and gain
 * axes. Edits go through CommitBand, which writes the editor's copy of a band into the equalizer
 * and reads the clamped result back before anyone is notified. The band settings window opens from
 * a posted right-click event, is held in BandSettings and is cleared by CloseBandSettings. Each
 * path that uses the equalizer first checks that it is not null, because EqualizerGone drops it.
 */
#include "gui/equalizer/YEqualizerEditor.h"

#include "foundation/core/YException.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/equalizer/YEqBandSettingsWindow.h"
#include "module/YModule.h"

#include <cmath>

namespace
{
YString EqGainLabel(YGraphEditor&, double value)
{
    // Values within 0.005 of zero print as 0.00 with no sign, so -0.004 reads 0.00 dB, while 3.5
    // gets a leading +.
    YString text = std::fabs(value) < 0.005 ? YString("0.00") : YString::FromDouble(value, 2);
    if (value >= 0.005)
        text = YString("+") + text;
    return text + " dB";
}

// Reads a picture of the module's resources; false when there is none or it is unreadable.
bool EqLoadPicture(YBitmap& picture, const YString& name)
{
    YWindows* windows = YWindows::Get();
    if (windows == nullptr || windows->Module == nullptr)
        return false;
    YResourceLibrary& library = windows->Module->GetResources();
    if (!library.HasResource(name))
        return false;
    try
    {
        YResource& resource = library.GetResource(name);
        resource.Rewind();
        picture.LoadTGA(resource.GetStream());
        return true;
    }
    catch (const YException&)
    {
        // A picture that was only partly read is emptied, so GetBandPicture treats it as missing.
        picture.SetSize({0, 0});
        return false;
    }
}

class YEqualizerEditorSeam : public YEqualizerProcessor::EditorSeam
{
public:
    YControl* CreateEditor(YEqualizerProcessor& equalizer, YControl* parent) override
    {
        return new YEqualizerEditor(parent, equalizer);
    }
};

// RegisterSeam hands this file-scope instance to the equalizer, which creates its editors through
// it.
YEqualizerEditorSeam EqualizerEditorSeamInstance;
} // namespace

YEqualizerEditor::YEqualizerEditor(YControl* parent, YEqualizerProcessor& equalizer)
    : YGraphEditor(parent, "EqEditor"), Equalizer(&equalizer)
{
    // The editor is registered before the bands are read, so the equalizer knows its editor from
    // the start.
    Equalizer->SetEditor(this, this);
    ReloadBands();
    LoadPictures();
    // The editor's own zoom gestures would take the band graph's Alt-drag.
    SetGraphFlag(FlagXZoom, false);
    SetGraphFlag(FlagYZoom, false);
    SetGraphFlag(FlagReadout, false);

    // Input goes to the graphs in this order; painting runs from the last to the first, the on-top
    // graphs (bands, response, areas) in the second pass.
    AddGraph(&BandGraph, true);
    AddGraph(&ListenGraph, false);
    AddGraph(&Response, false);
    AddGraph(&Areas, false);
    BandGraph.SetFlag(YGraph::OnTop);
    Response.SetFlag(YGraph::OnTop);
    Areas.SetFlag(YGraph::OnTop);
    Response.ColorIndex = 1;

    XRange = {YEqualizerBase::MinimumX, YEqualizerBase::MaximumX};
    YRange = {YEqualizerBase::MinimumGain, YEqualizerBase::MaximumGain};
    XFormatter = &FormatLogFrequencyLabel;
    YFormatter = &EqGainLabel;
    XRenderer = &FrequencyAxis;
    YRenderer = &GainAxis;
    YWindows* windows = YWindows::Get();
    if (windows != nullptr && windows->Module != nullptr)
        SetHelp(windows->Module->LoadDocumentation("E_EqGraph"));
    BandRightClicked.AddHandler(this, &YEqualizerEditor::OnBandRightClicked);
    OnGenerateDoc.AddHandler(this, &YEqualizerEditor::OnGenerateGraphDoc);
}

YEqualizerEditor::~YEqualizerEditor()
{
    CloseBandSettings();
    RemoveAllGraphs(true);
    if (Equalizer != nullptr)
    {
        // Stops any band listening or point listening that this editor started.
        Equalizer->SetListenedBand(-1);
        Equalizer->SetListenAtPoint(false, 1000, 0.5);
        // The record is cleared only while the equalizer still names this editor, so a newer
        // editor stays in place.
        if (Equalizer->GetEditor() == this)
            Equalizer->SetEditor(nullptr, nullptr);
    }
}

void YEqualizerEditor::RegisterSeam()
{
    YEqualizerProcessor::SetEditorSeam(&EqualizerEditorSeamInstance);
}

void YEqualizerEditor::EqualizerGone()
{
    CloseBandSettings();
    // With Equalizer null, each guarded method returns early, and the band copies stay available
    // for painting.
    Equalizer = nullptr;
    Invalidate();
}

void YEqualizerEditor::ReloadBands()
{
    if (Equalizer == nullptr)
        return;
    for (int i = 0; i < YEqualizerBase::BandCount; ++i)
        Bands[i] = Equalizer->GetBand(i);
}

void YEqualizerEditor::CommitBand(int index, int first, int last)
{
    if (Equalizer == nullptr || index < 0 || index >= YEqualizerBase::BandCount)
        return;
    // Clamped first: every listener hears the band as the equalizer holds it.
    Equalizer->SetBand(index, Bands[index]);
    // Reading back makes the copy hold the equalizer's clamped values, which BandChanged listeners
    // and the settings window then see.
    Bands[index] = Equalizer->GetBand(index);
    Equalizer->UpdateCoefficients();
    if (first <= last)
        Equalizer->ReportBandEdit(index, first, last);
    YOnEqBandParams params;
    params.Band = index;
    BandChanged.Execute(params);
    if (BandSettings != nullptr)
        BandSettings->ActualiseValues();
    Invalidate();
}

void YEqualizerEditor::Paint(YDrawer& drawer)
{
    // Skipped while a band point or handle is dragged, so the equalizer's older values don't
    // overwrite the dragged copy before it is committed.
    if (BandGraph.GetDraggedPoint() < 0 && BandGraph.GetDraggedHandle() < 0)
        ReloadBands();
    YGraphEditor::Paint(drawer);
}

const YBitmap* YEqualizerEditor::GetBandPicture(int band) const
{
    const YBitmap& picture = BandPictures[ClampBand(band)];
    // A picture that failed to load has zero size, so null is returned for it.
    return picture.GetWidth() > 0 && picture.GetHeight() > 0 ? &picture : nullptr;
}

void YEqualizerEditor::LoadPictures()
{
    for (int i = 0; i < YEqualizerBase::BandCount; ++i)
        if (EqLoadPicture(BandPictures[i], YString("Eqeqpoint") + YString::FromInteger(i + 1)))
            BandPictures[i].Colorize(YEqBandGraph::BandColor(i), true, false);
    for (int type = 0; type < 9; ++type)
    {
        YString name("Eq");
        name += YAudioFilters::GetFilterTypeKey(YAudioFilters::FilterType(type));
        EqLoadPicture(TypePictures[type], name);
    }
}

void YEqualizerEditor::PostBandRightClicked(int band)
{
    YOnEqBandParams params;
    params.Band = band;
    // The event is posted rather than executed, so the window opens after the click handling has
    // returned.
    BandRightClicked.Post(&YEventProcessor::GetGlobal(), params);
}

void YEqualizerEditor::OnBandRightClicked(YOnEqBandParams* params)
{
    OpenBandSettings(params->Band);
}

void YEqualizerEditor::OpenBandSettings(int band)
{
    if (Equalizer == nullptr)
        return;
    CloseBandSettings();
    // An out-of-range band index is clamped to a valid band.
    BandSettings = new YEqBandSettingsWindow(*this, ClampBand(band));
    BandSettings->OnClose.AddHandler(this, &YEqualizerEditor::OnBandSettingsClosed);
    BandSettings->Show(nullptr);
    BandSettings->BringToFront();
}

void YEqualizerEditor::CloseBandSettings()
{
    YEqBandSettingsWindow* window = BandSettings;
    // The member is cleared before the delete, so an OnClose handler reached during the delete
    // sees null and does not delete the window again.
    BandSettings = nullptr;
    delete window;
}

void YEqualizerEditor::OnGenerateGraphDoc(YOnGenerateDocParams* params)
{
    if (Equalizer == nullptr || !params->context)
        return;
    // A temporary window for band 0 on the stack supplies the documentation page.
    YEqBandSettingsWindow window(*this, 0);
    YWindow::GenerateDocumentationAndClose(&window, *params->context, YString(), -1);
}

void YEqualizerEditor::OnBandSettingsClosed(YOnNotifyParams* params)
{
    // Close notices from a window that is no longer the current one are ignored.
    if (params->sender == BandSettings)
        CloseBandSettings();
}
