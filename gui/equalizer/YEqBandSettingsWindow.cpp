/*
 * Builds the settings window of one equalizer band and keeps it in step with the editor's band
 * record. The constructor adds the caption copy and paste buttons, the Ok bar, a column of nine
 * filter-type buttons, the General panel and the Harmonics panel, then fills labels with
 * UpdateFromBand, which needs every control built first. The value controls are linked straight to
 * fields of the band that Editor.GetBand returns, so an edit writes the band. OnValueChange then
 * looks the control up in SubValuesOf and commits that range of sub-values. TypeOf sends button
 * clicks to OnTypeClick, with -1 marking the harmonics switches.
 */
#include "gui/equalizer/YEqBandSettingsWindow.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/equalizer/YEqualizerEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueList.h"
#include "gui/values/YValueNumber.h"
#include "gui/values/YValueUnits.h"
#include "gui/standard/YOkCancelButtonBar.h"
#include "presets/YClipboardStore.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

using namespace YAudioFilters;
using EqBandRecord = YEqualizerBase::BandPoint;

namespace
{
// Automation sub-values of a band.
constexpr int EqBandEnable = 0, EqBandFrequency = 1, EqBandGain = 2, EqBandQ = 3, EqBandType = 4, EqBandHarmonics = 5,
              EqBandSemitones = 6;

// The band index is zero-based and the title one-based: band 0 gives "Band 1 settings".
YString EqBandTitle(int band)
{
    YString title = YTranslateMessage("Band {0} settings");
    title.ReplaceNoCase("{0}", YString::FromInteger(band + 1));
    return title;
}

YContent EqText(const char* text)
{
    // Text flags 24 are the same ones the type buttons use.
    return YGraphTextContent(YTranslateMessage(text), 24);
}

// The band's width shown as Q = 20 - 19.95 q^(1/4) and read back the same way.
class YEqValueQ : public YValueNumber<double, double, 0, 0>
{
public:
    // Stores q in 0 .. 1; the default 0.8746... shows as 20 - 19.95 * 0.96706 ≈ 0.71.
    explicit YEqValueQ(double* q) : YValueNumber(YLinkedValue<double>(q), 0, 1) { SetDefaultValue(0.8746168546108518); }
    YString FormatValue() const override { return Text(GetNumber()); }
    YString FormatFrom01Text(double position) const override { return Text(position); }
    // Inverts the display formula: typing 10 gives u = 0.50125 and q = u^4 ≈ 0.063. Any x of 20 or
    // more gives u <= 0 and stores 0, while a negative x gives u > 1 and is clamped to 1. Empty
    // text is rejected, and the result is true only when the stored number changed.
    bool ParseValue(const YString& text) override
    {
        YString trimmed = text;
        trimmed.Trim();
        if (trimmed.IsEmpty())
            return false;
        const double x = trimmed.ToDouble();
        const double before = GetNumber();
        const double u = (20 - x) / 19.95;
        SetNumber(u <= 0 ? 0 : u * u * u * u);
        Clamp();
        return GetNumber() != before;
    }

private:
    // A negative q counts as 0 so that pow gets no negative base; q = 0 shows 20.00 and q = 1
    // shows 0.05.
    static YString Text(double q) { return YString::FromDouble(20 - 19.95 * std::pow(q < 0 ? 0 : q, 0.25), 2); }
};
} // namespace

bool YEqBandSettingsWindow::TypeHasGain(int type)
{
    // Only peak and shelf filters use the gain.
    return type == Peak || type == LowShelf || type == HighShelf;
}

bool YEqBandSettingsWindow::TypeHasOrder(int type)
{
    // A type has an order exactly when its slope is nonzero.
    return GetFilterTypeSlope(FilterType(type)) != 0;
}

bool YEqBandSettingsWindow::TypeHasQ(int type)
{
    // Only the three 6 dB one-pole types have no width.
    return type != LowPass6 && type != HighPass6 && type != AllPass6;
}

YEqBandSettingsWindow::YEqBandSettingsWindow(YEqualizerEditor& editor, int band)
    : YWindow(nullptr, "EqBandSettings", EqBandTitle(band)), Editor(editor), BandIndex(band),
      EditorKind(int(YWindows::EditorMode))
{
    SetFlag(YFlagSaveSubControlState, false);
    SetFlag(YFlagAutoSaveState, false);
    SetHelp(YTranslateMessage(
        "<name>Band settings window</name> contains settings for the particular band and can be displayed by "
        "right-clicking on a band. On the left side you can see list of available filters, click on one to select "
        "it. On the right side, additional options and features are available."));
    // EditorKind selects the kind of value control, and 1 also selects six-column grids; any mode
    // outside 0 .. 2 falls back to 2.
    if (EditorKind < 0 || EditorKind > 2)
        EditorKind = 2;

    // Copy and paste in the caption.
    YContent copyIcon, pasteIcon;
    copyIcon.Edit().SetStdIcon(YStdIcon::ClipboardCopy);
    pasteIcon.Edit().SetStdIcon(YStdIcon::ClipboardPaste);
    auto* copy = new YCaptionButton("copy", copyIcon, YTranslateMessage("<name>Copy</name> copies the band."));
    auto* paste = new YCaptionButton("paste", pasteIcon,
                                     YTranslateMessage("<name>Paste</name> replaces the band by a copied one."));
    copy->OnClick.AddHandler(this, &YEqBandSettingsWindow::OnCopy);
    paste->OnClick.AddHandler(this, &YEqBandSettingsWindow::OnPaste);
    AddCaptionButton(copy);
    AddCaptionButton(paste);

    // The Ok bar.
    YOkCancelButtonBar bar;
    CreateOkCancelButtonBar(bar, this, false);

    auto* types = new YContainer(this, "bandtype");
    types->SetMinimalClientSize({100, 0});
    (new YLayoutLeft(this))->AddControl(types);
    BuildTypeButtons(types);
    BuildGeneral();
    BuildHarmonics();
    // Must come last: it dereferences TypeButtons, Order, Gain and Q.
    UpdateFromBand();
}

void YEqBandSettingsWindow::BuildTypeButtons(YControl* panel)
{
    auto* rows = new YLayoutVertical(panel);
    // Each row gives a first and last type: a row with type 0 alone, then pairs 1-2 up to 7-8, so
    // the nine slots of TypeButtons are all filled.
    const int firsts[5][2] = {{0, 0}, {1, 2}, {3, 4}, {5, 6}, {7, 8}};
    for (const auto& row : firsts)
    {
        auto* container = new YContainer(panel, YString::FromInteger(row[0]));
        rows->AddControl(container);
        auto* layout = new YLayoutHorizontal(container);
        for (int type = row[0]; type <= row[1]; ++type)
        {
            // Buttons start empty; UpdateFromBand gives them their text and picture.
            auto* button = new YButton(container, "", YGraphTextContent("", 24));
            button->SetMinimalClientSize({0, 35});
            button->ClickEvent.AddHandler(this, &YEqBandSettingsWindow::OnTypeClick);
            // A double-click closes the window through OnTypeDoubleClick.
            button->OnDoubleClick.AddHandler(this, &YEqBandSettingsWindow::OnTypeDoubleClick);
            layout->AddControl(button);
            TypeButtons[type] = button;
            TypeOf[button] = type;
        }
    }
}

void YEqBandSettingsWindow::Watch(YControl* control, int first, int last)
{
    // CreateValueControl can return null; such a control is not recorded.
    if (control == nullptr)
        return;
    // Records the inclusive range of sub-values that OnValueChange commits for this control.
    SubValuesOf[control] = {first, last};
    control->OnChange.AddHandler(this, &YEqBandSettingsWindow::OnValueChange);
}

YControl* YEqBandSettingsWindow::AddValue(YControl* panel, const char* label, const char* name, YValue* value,
                                          int first, int last)
{
    YControl* control = panel->CreateValueControl(EditorKind, EqText(label), name, value, true);
    Watch(control, first, last);
    if (control != nullptr && name != YString("Order"))
        Values.push_back(control);
    return control;
}

void YEqBandSettingsWindow::BuildGeneral()
{
    EqBandRecord& band = Editor.GetBand(BandIndex);
    auto* panel = new YPanel(this, "settings");
    panel->SetText(YTranslateMessage("General"), int(YCaptionType::Normal));
    panel->SetHelp(YTranslateMessage("<name>General panel</name> contains standard filter settings such as "
                                     "frequency or Q. Most of these values are available directly from the band "
                                     "graph."));
    (new YLayoutTop(this))->AddControl(panel);
    // Six columns in editor kind 1, two otherwise; after frequency, Q and gain a new two-column
    // grid takes the order row.
    new YLayoutGrid(panel, EditorKind == 1 ? 6 : 2, 0);

    auto* invert = new YCaptionButton("InvertGain", EqText("Invert gain"),
                                      YTranslateMessage("<name>Invert gain</name> inverts the gain of the band, e.g. "
                                                        "makes -6dB from +6dB."));
    invert->OnClick.AddHandler(this, &YEqBandSettingsWindow::OnInvertGain);
    panel->AddCaptionButton(invert);

    auto* frequency =
        new YValueFrequencyLog(YLinkedValue<double>(&band.X), YEqualizerBase::MinimumX, YEqualizerBase::MaximumX);
    // Spreads the default frequencies over the range: band 0 gets MinimumX + 3/7 ≈ +0.43 and band
    // 5 gets MinimumX + 18/7 ≈ +2.57.
    frequency->SetDefaultValue(YEqualizerBase::MinimumX + 3.0 * (BandIndex + 1) / 7);
    AddValue(panel, "Frequency", "freq", frequency, EqBandFrequency, EqBandFrequency)
        ->SetHelp(YTranslateMessage("<name>Frequency</name> defines band central frequency, which has different "
                                    "meaning depending of filter type."));
    Q = AddValue(panel, "Q", "Q", new YEqValueQ(&band.q), EqBandQ, EqBandQ);
    Q->SetHelp(YTranslateMessage("<name>Q</name> defines bandwidth. A higher Q is a narrower band; the control runs "
                                 "the other way, so that moving it right widens the band."));
    auto* gain = new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&band.Y), YEqualizerBase::MinimumGain,
                                                        YEqualizerBase::MaximumGain);
    gain->SetDefaultValue(0);
    gain->SetFormat("{0;+.02} dB");
    Gain = AddValue(panel, "Gain", "Gain", gain, EqBandGain, EqBandGain);
    Gain->SetHelp(YTranslateMessage("<name>Gain</name> defines how the particular frequencies are amplified or "
                                    "attenuated. This parameter is used only by peak and shelf filters."));
    if (EditorKind == 1)
        new YLayoutGrid(panel, 2, 0);
    // Placeholders, one per order from 0 to MaxOrder, which UpdateFromBand renames from the type's
    // slope.
    for (int i = 0; i < YEqualizerBase::MaxOrder + 1; ++i)
        OrderNames.Add(YString());
    auto* orderValue = new YValueStringList(YLinkedValue<int>(&band.Order), OrderNames, OrderNames.GetCount());
    auto* order = new YSwitcher(panel, "Order", orderValue, true);
    panel->AddLabeledControl(EqText("Order"), order);
    order->SetHelp(YTranslateMessage("<name>Order</name> can duplicate the filter creating steeper ones. By default "
                                     "the order is one filter; each step adds one more."));
    Order = order;
    // The order control commits the whole range, enable .. semitones, and OnValueChange also
    // refreshes the labels that depend on the order.
    Watch(order, 0, EqBandSemitones);
    (new YLayoutTop(this))->AddControl(new YSpacer(this, "gap1", {0, 4}));
}

void YEqBandSettingsWindow::BuildHarmonics()
{
    EqBandRecord& band = Editor.GetBand(BandIndex);
    auto* panel = new YPanel(this, "Harmonics");
    panel->SetText(YTranslateMessage("Harmonics"), int(YCaptionType::Normal));
    panel->SetMinimalClientSize({450, 0});
    panel->SetHelp(YTranslateMessage("<name>Harmonics panel</name> contains parameters of harmonics - cloned bands "
                                     "created at defined higher frequencies."));
    (new YLayoutTop(this))->AddControl(panel);
    new YLayoutGrid(panel, EditorKind == 1 ? 6 : 2, 0);

    auto* linear = new YCaptionButton("Linear", EqText("Linear"),
                                      YTranslateMessage("<name>Linear button</name> enables the linear harmonics "
                                                        "spacing."));
    // The switch writes band.HarmonicsLinear itself; the click is then routed through OnTypeClick,
    // where TypeOf -1 commits the harmonics sub-values.
    linear->SetSwitchable(true, &band.HarmonicsLinear);
    linear->OnClick.AddHandler(this, &YEqBandSettingsWindow::OnTypeClick);
    panel->AddCaptionButton(linear);
    TypeOf[linear] = -1;

    // Depth runs from -1 to 1 and is shown in percent.
    auto* depth = new YValuePercents(YLinkedValue<double>(&band.HarmonicsDepth), -1, 1);
    depth->SetDefaultValue(0);
    AddValue(panel, "Depth", "Depth", depth, EqBandHarmonics, EqBandHarmonics)
        ->SetHelp(YTranslateMessage("<name>Depth</name> defines gain of the created harmonics."));
    auto* semitones = new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&band.HarmonicsSemitones), 1, 48);
    semitones->SetDefaultValue(12);
    semitones->SetFormat("{0}");
    AddValue(panel, "Semitones", "Semitones", semitones, EqBandSemitones, EqBandSemitones)
        ->SetHelp(YTranslateMessage("<name>Semitones</name> defines frequency of the harmonics."));
    auto* count = new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(&band.HarmonicsMaxCount), 1, 16);
    count->SetDefaultValue(16);
    count->SetFormat("{0}");
    // The maximal count commits every sub-value, 0 .. EqBandSemitones.
    AddValue(panel, "Maximal count", "maxcount", count, 0, EqBandSemitones)
        ->SetHelp(YTranslateMessage("<name>Maximal count</name> defines maximum number of harmonics created."));
    if (EditorKind == 1)
        new YLayoutGrid(panel, 2, 0);

    // The sixteen harmonic switches.
    auto* grid = new YContainer(panel, "Harmonics");
    // One row with HarmonicCount columns; each cell is bound to band.Harmonics[k] and named h1, h2
    // and so on.
    auto* cells = new YLayoutGrid(grid, YEqualizerBase::HarmonicCount, 1);
    for (int k = 0; k < YEqualizerBase::HarmonicCount; ++k)
    {
        auto* cell = new YButton(grid, YString("h") + YString::FromInteger(k + 1),
                                 YGraphTextContent(YString::FromInteger(k + 1), 24));
        cell->SetSwitchable(true);
        cell->BindSwitched(YLinkedValue<bool>(&band.Harmonics[k]));
        cell->ClickEvent.AddHandler(this, &YEqBandSettingsWindow::OnTypeClick);
        TypeOf[cell] = -1;
        cells->AddControl(cell);
    }
    grid->SetHelp(YTranslateMessage("<name>Harmonics grid</name> is useful to manually turn on/off particular "
                                    "harmonics."));
    panel->AddLabeledControl(EqText("Harmonics"), grid);
    (new YLayoutTop(this))->AddControl(new YSpacer(this, "gap2", {0, 4}));
}

void YEqBandSettingsWindow::UpdateFromBand()
{
    const EqBandRecord& band = Editor.GetBand(BandIndex);
    for (int type = 0; type < 9; ++type)
    {
        YContent content;
        YContentData& data = content.Edit();
        // Order is stored zero-based, so the name is built for Order + 1 filters, with its parts
        // split onto lines.
        data.SetText(GetFilterTypeName(FilterType(type), band.Order + 1, "\n"));
        data.TextFlags = 24;
        const YBitmap& picture = Editor.GetTypePicture(type);
        // An empty picture is skipped; const_cast is needed because SetBitmap takes a non-const
        // pointer.
        if (picture.GetWidth() > 0 && picture.GetHeight() > 0)
            data.SetBitmap(const_cast<YBitmap*>(&picture));
        TypeButtons[type]->SetContent(content);
        // The selected type is drawn without a button background, which marks it among the nine.
        TypeButtons[type]->SetControlType(type == band.type ? int(YControlType::NoBackground)
                                                            : int(YControlType::Button));
    }
    // The order names follow the slope of the band's type: 12 dB/oct steps, 6 for one-pole types.
    const int slope = GetFilterTypeSlope(FilterType(band.type));
    // For a slope of 6 the names run 6, 12, 18 dB/oct and so on; a zero slope uses 12 as the step.
    for (int i = 0; i < OrderNames.GetCount(); ++i)
        OrderNames[i] = YString::FromInteger((slope != 0 ? slope : 12) * (i + 1)) + " dB/oct";
    Order->SetEnabled(TypeHasOrder(band.type));
    Gain->SetEnabled(TypeHasGain(band.type));
    Q->SetEnabled(TypeHasQ(band.type));
    // Re-reads the switcher so that it shows the renamed entries; Relayout follows because the
    // contents of the buttons changed.
    Order->Actualise();
    Relayout();
}

void YEqBandSettingsWindow::ActualiseValues()
{
    // Order is not in Values, so it is re-read separately.
    for (YControl* control : Values)
        control->Actualise();
    Order->Actualise();
}

void YEqBandSettingsWindow::OnTypeClick(YOnClickParams* params)
{
    // Clicks from controls that are not in TypeOf are ignored.
    const auto found = TypeOf.find(params->sender);
    if (found == TypeOf.end())
        return;
    if (found->second >= 0)
    {
        // The type is written first and then committed as sub-value EqBandType alone.
        Editor.GetBand(BandIndex).type = found->second;
        Editor.CommitBand(BandIndex, EqBandType, EqBandType);
    }
    else
        Editor.CommitBand(BandIndex, EqBandHarmonics, EqBandSemitones); // a harmonics switch
    // Refreshes the selection mark, the order names and which controls are enabled for the new
    // type.
    UpdateFromBand();
}

void YEqBandSettingsWindow::OnTypeDoubleClick(YOnClickParams*)
{
    // Ends the modal window with result 1.
    EndModal(1);
}

void YEqBandSettingsWindow::OnInvertGain(YOnClickParams*)
{
    double& gain = Editor.GetBand(BandIndex).Y;
    // Gains closer to zero than 1e-20 become exactly 0 instead of being negated; +6 becomes -6.
    gain = std::fabs(gain) < 1e-20 ? 0 : -gain;
    Editor.CommitBand(BandIndex, EqBandGain, EqBandGain);
}

void YEqBandSettingsWindow::OnValueChange(YOnNotifyParams* params)
{
    const auto found = SubValuesOf.find(params->sender);
    if (found == SubValuesOf.end())
        return;
    Editor.CommitBand(BandIndex, found->second.first, found->second.second);
    // Only the order changes the type labels and order names, so only it triggers a refresh.
    if (params->sender == Order)
        UpdateFromBand();
}

void YEqBandSettingsWindow::Copy()
{
    YTreeLockGuard hold(this, false);
    YXmlItem element(ClipboardFormat);
    YXMLStoreContext context{true, &element};
    // A copy of the band is stored with a saving context, so the editor's band is only read.
    EqBandRecord band = Editor.GetBand(BandIndex);
    band.Store(context);
    YClipboardStore::SetClipboardXML(ClipboardFormat, element);
}

void YEqBandSettingsWindow::Paste()
{
    YXmlItem element(ClipboardFormat);
    // Per the class header this throws YException when the clipboard has no band, before any band
    // is changed.
    YClipboardStore::GetClipboardXML(ClipboardFormat, element);
    YEqualizerBase::BandPoint pasted;
    YXMLStoreContext context{false, &element};
    // Reads into a fresh BandPoint so that a partly read clipboard never reaches the editor's
    // band.
    pasted.Store(context);
    {
        YTreeLockGuard hold(this, true);
        // The band is replaced under the tree lock; the commit that follows covers every
        // sub-value, because any of them may differ.
        Editor.GetBand(BandIndex) = pasted;
    }
    Editor.CommitBand(BandIndex, EqBandEnable, EqBandSemitones);
    UpdateFromBand();
}

void YEqBandSettingsWindow::OnCopy(YOnClickParams*)
{
    Copy();
}

void YEqBandSettingsWindow::OnPaste(YOnClickParams*)
{
    try
    {
        // Errors from Paste end here and leave the window unchanged.
        Paste();
    }
    catch (const YException&)
    {
        // Nothing to paste: the band stays as it was.
    }
}
