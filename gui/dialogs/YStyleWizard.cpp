/*
 * Walks the user through five pages: introduction, style and colour scheme, size, editor mode and
 * tips. Every choice takes effect at once. The constructor builds the pages, fills Settings with
 * the current style configuration and turns it into selector indexes. Each selector change writes
 * attributes into Settings, and Apply loads them into the wizard's style and refreshes the
 * windows. The editor mode instead goes straight into YWindows::EditorMode. The style and size
 * pages each show the same demonstration window, built from embedded window markup.
 */
#include "gui/dialogs/YStyleWizard.h"

#include "foundation/core/YException.h"
#include "graphics/content/YContentData.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YPlainText.h"
#include "gui/presets/YStylePresetColors.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueUnits.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <cmath>

namespace
{

// At most this many styles and colour schemes are offered.
constexpr int StyleWizardMaximalStyles = 8;
constexpr int StyleWizardMaximalSchemes = 8;

// Translates the markup and shows it as rich text.
YContent StyleWizardRichText(const char* markup)
{
    YContent content("", 0);
    content.Edit().SetSTMLText(YTranslateMessage(markup));
    return content;
}

// A page filled by one rich text.
void AddStyleWizardInfo(YContainer* page, const char* name, const char* markup)
{
    // Not upper-cased, bordered and able to adapt its size to the page.
    auto* info = new YStatic(page, name, StyleWizardRichText(markup));
    info->SetFlag(YFlagNoUpperCase);
    info->SetLayoutBorder({32, 32});
    info->SetFlag(YFlagPlasticAdaptSize);
    page->SetClientControl(info);
}

// The demonstration window of the style and size pages.
const char* const StyleWizardDemonstration =
    R"(<window autosavestate="0" caption="Demonstration window" captiontype="Large">
  <top>
    <panel id="Sliders" caption="Sliders" captiontype="Small" collapsable="1">
      <bottom><button id="Ok" text="Ok"/><button id="Cancel" text="Cancel"/></bottom>
      <grid columns="2">
        <label text="Volume"/><tracker id="Volume" minclientsizex="100"><value type="volume" value="0.7"/></tracker>
        <label text="Panorama"/><tracker id="Panorama" minclientsizex="100"><value type="panorama" value="-0.3"/></tracker>
        <label text="Percents"/><tracker id="Percents" minclientsizex="100"><value type="percents" value="1"/></tracker>
        <label text="Frequency"/><tracker id="Frequency" minclientsizex="100"><value type="frequency" value="10000" min="10" max="100000"/></tracker>
      </grid>
    </panel>
    <panel id="Knobs" caption="Knobs" captiontype="Small" collapsable="1">
      <bottom><button id="Ok" text="Ok"/><button id="Cancel" text="Cancel"/></bottom>
      <grid columns="4">
        <label text="Volume"/><knob id="Volume" minclientsizex="48" minclientsizey="48"><value type="volume" value="0.7"/></knob>
        <label text="Panorama"/><knob id="Panorama" minclientsizex="48" minclientsizey="48"><value type="panorama" value="-0.3"/></knob>
        <label text="Percents"/><knob id="Percents" minclientsizex="48" minclientsizey="48"><value type="percents" value="1"/></knob>
        <label text="Frequency"/><knob id="Frequency" minclientsizex="48" minclientsizey="48"><value type="frequency" value="10000" min="10" max="100000"/></knob>
      </grid>
    </panel>
    <panel id="ValueButtons" caption="Value buttons" captiontype="Small" collapsable="1">
      <bottom><button id="Ok" text="Ok"/><button id="Cancel" text="Cancel"/></bottom>
      <grid columns="2">
        <label text="Volume"/><valuebutton id="Volume"><value type="volume" value="0.7"/></valuebutton>
        <label text="Panorama"/><valuebutton id="Panorama"><value type="panorama" value="-0.3"/></valuebutton>
        <label text="Percents"/><valuebutton id="Percents"><value type="percents" value="1"/></valuebutton>
        <label text="Frequency"/><valuebutton id="Frequency"><value type="frequency" value="10000" min="10" max="100000"/></valuebutton>
      </grid>
    </panel>
  </top>
  <top>
    <multilineedit id="Notes" minclientsizex="120" minclientsizey="50" text="12034.124"/>
    <panel id="Additional" caption="Additional" captiontype="Normal" controltype="control" collapsable="1">
      <top><tabset id="Tabs" minclientsizey="24"><items><item text="Tabset item 1"/><item text="Tabset item 2"/><item text="Tabset item 3"/></items></tabset></top>
      <top><container id="Checks"><grid columns="2">
        <checkbox text="Checkbox on" check="1"/><checkbox text="Radio button on" radiobutton="1" check="1"/>
        <checkbox text="Checkbox off"/><checkbox text="Radio button off" radiobutton="1"/>
      </grid></container></top>
      <top><container id="EditRow"><grid columns="2"><label text="Edit"/><edit id="Edit" minclientsizex="120" text="Some nonsense..."/></grid></container></top>
    </panel>
  </top>
</window>)";

} // namespace

// A factor is rounded to a whole percent and the first offered size at or above it is chosen. For
// example, 1.3 gives 130, so index 4 (140%); a factor above 250% falls back to 100%.
int YStyleWizard::SizeIndexOf(double factor)
{
    const double percent = std::floor(factor * 100 + 0.5);
    for (int i = 0; i < SizeCount; i++)
        if (SizePercents[i] >= percent)
            return i;
    return 2;
}

YStyleWizard::YStyleWizard(const YString& name) : YWizardWindow(nullptr, name, YString())
{
    SetText(YTranslateMessage("User interface configuration wizard"));
    SetFlag(YFlagMoveToScreenCenter);
    SetFlag(YFlagAutoSaveState, false);
    // Page indexes 0 to 4 follow this order and are used by the GetPage calls below.
    for (const char* title : {"Introduction", "Style", "Size", "Editor mode", "Tips"})
        AddPage(YPlainText(YTranslateMessage(title), 24));
    CreatePages(true);

    AddStyleWizardInfo(
        GetPage(0), "Info",
        "<l3>To maximize your user experience, this wizard will help you configure the user interface of Quorvane "
        "plugins.</l3><p><b>Step 1 - Select the style you like the most</b></p><p>The style changes the look of "
        "every window.</p><p><b>Step 2 - Change font sizes if needed</b></p><p>All windows grow or shrink with the "
        "size.</p><p><b>Step 3 - Choose your favourite editor mode</b></p><p>Values are edited by sliders, knobs "
        "or buttons.</p><p><b>Step 4 - Get some useful tips</b></p><p>A few things worth knowing end the "
        "wizard.</p>");
    // These three pages create the four selectors that the loop at the end actualises.
    BuildStylePage(GetPage(1));
    BuildSizePage(GetPage(2));
    BuildEditorModePage(GetPage(3));
    AddStyleWizardInfo(
        GetPage(4), "Tips",
        "<l3>Did you know...</l3><p>...that you can resize all windows by dragging the bottom/right corner?</p>"
        "<p>...that you can get information about any control using <img icon=help> buttons?</p><p>...that you can "
        "change the style and editor mode for each plugin individually?</p><p>...you should try to use the right "
        "mouse button and control/shift/alt keys?</p><p>...we have lots of video tutorials and other resources "
        "available online?</p>");

    // The wizard fits the screen, with a smaller style when it must; then the current settings
    // and the choices they make.
    YWindows* windows = YWindows::Get();
    if (windows)
    {
        windows->EnsureWindowFitsTheScreen(this, false, {0, 0}, nullptr);
        // Without windows, Settings stays empty and the defaults apply: style index 0, scheme 0
        // and factor 1, which is index 2 (100%).
        windows->StoreStyleConfiguration(Settings);
    }
    const YString style = Settings.GetAttributeWithDefault("Style", YString());
    // Matching ignores case and the last match wins; with no match StyleIndex stays 0.
    for (int i = 0; i < StyleNames.GetCount(); i++)
        if (StyleNames[i].EqualsNoCase(style))
            StyleIndex = i;
    // Fills the scheme list for the chosen style before the saved scheme index is read.
    FillColorSchemes();
    SchemeIndex = static_cast<int32_t>(Settings.GetAttributeWithDefault("ColorScheme", "0").ToInteger(10));
    // Only the X factor chooses the single size, while OnSizeChanged writes the same factor to
    // both axes.
    SizeIndex = SizeIndexOf(Settings.GetAttributeWithDefault("ResizeX", "1").ToDouble());
    ModeIndex = static_cast<int32_t>(YWindows::EditorMode);
    // The indexes were set after binding, so each selector is refreshed to show them.
    for (YSelector* selector : {StyleSelector, SchemeSelector, SizeSelector, ModeSelector})
        selector->Actualise();
}

void YStyleWizard::BuildStylePage(YContainer* page)
{
    // Styles are listed only when the wizard's style is a base style; otherwise the list is empty
    // and FillColorSchemes offers only the default entry.
    if (auto* base = dynamic_cast<YBaseStyle*>(GetStyle()))
        base->GetStyleNames(StyleNames);
    if (StyleNames.GetCount() > StyleWizardMaximalStyles)
        StyleNames.Truncate(StyleWizardMaximalStyles);
    auto* top = new YLayoutTop(page);
    StyleSelector = new YSelector(page, "StyleSelector");
    for (const YString& name : StyleNames)
        StyleSelector->AddItem(YPlainText(name, 24));
    StyleSelector->SetFont(static_cast<int>(YStdFont::Large2));
    StyleSelector->SetMinimalClientSize({0, 80});
    StyleSelector->BindSelected(YLinkedValue<int32_t>(&StyleIndex), false);
    StyleSelector->OnChange.AddHandler(this, &YStyleWizard::OnStyleChanged);
    top->AddControl(StyleSelector);
    SchemeSelector = new YSelector(page, "ColorSchemeSelector");
    SchemeSelector->SetFont(static_cast<int>(YStdFont::Large1));
    SchemeSelector->SetMinimalClientSize({0, 40});
    SchemeSelector->BindSelected(YLinkedValue<int32_t>(&SchemeIndex), false);
    // Both the style selector and the scheme selector go through OnStyleChanged, so a new scheme
    // is applied in the same way as a new style.
    SchemeSelector->OnChange.AddHandler(this, &YStyleWizard::OnStyleChanged);
    top->AddControl(SchemeSelector);
    BuildDemonstration(page);
}

void YStyleWizard::BuildSizePage(YContainer* page)
{
    SizeSelector = new YSelector(page, "ResizeSelector");
    // The same percents as SizePercents, so a selector index is a SizePercents index.
    for (int percent : SizePercents)
        SizeSelector->AddItem(YPlainText(YString::FromInteger(percent) + "%", 24));
    SizeSelector->SetFont(static_cast<int>(YStdFont::Large3));
    SizeSelector->SetMinimalClientSize({0, 80});
    SizeSelector->BindSelected(YLinkedValue<int32_t>(&SizeIndex), false);
    SizeSelector->OnChange.AddHandler(this, &YStyleWizard::OnSizeChanged);
    (new YLayoutTop(page))->AddControl(SizeSelector);
    BuildDemonstration(page);
}

void YStyleWizard::BuildEditorModePage(YContainer* page)
{
    ModeSelector = new YSelector(page, "EditorModeSelector");
    // Item i matches editor mode i; OnEditorModeChanged casts the clamped index back to the mode.
    for (const char* markup :
         {"<center><l3>Sliders</l3><left><li><b>Change:</b> <cred>Click/drag</cred></li><li><b>Default value:</b> "
          "Right mouse button click</li><li><b>Fine tuning:</b> Hold ctrl, use mouse wheel, middle mouse button, "
          "arrow down/up keys</li><li><b>Text edit:</b> Hold shift and click</li><li><b>Minimum & maximum:</b> "
          "Home & end keys</li>",
          "<center><l3>Knobs</l3><left><li><b>Change:</b> <cred>Vertical drag</cred></li><li><b>Default value:</b> "
          "Right mouse button click</li><li><b>Fine tuning:</b> Hold ctrl, use mouse wheel, middle mouse button, "
          "arrow down/up keys</li><li><b>Text edit:</b> <cred>Double click</cred> or hold shift and click</li>"
          "<li><b>Minimum & maximum:</b> Home & end keys</li>",
          "<center><l3>Buttons</l3><left><li><b>Change:</b> <cred>Vertical drag</cred></li><li><b>Default "
          "value:</b> Right mouse button click</li><li><b>Fine tuning:</b> Hold ctrl, use mouse wheel, middle mouse "
          "button, arrow down/up keys</li><li><b>Text edit:</b> <cred>Double click</cred> or hold shift and "
          "click</li><li><b>Minimum & maximum:</b> Home & end keys</li>"})
        ModeSelector->AddItem(StyleWizardRichText(markup));
    ModeSelector->SetFont(static_cast<int>(YStdFont::Large3));
    ModeSelector->BindSelected(YLinkedValue<int32_t>(&ModeIndex), false);
    ModeSelector->OnChange.AddHandler(this, &YStyleWizard::OnEditorModeChanged);
    (new YLayoutTop(page))->AddControl(ModeSelector);

    auto* row = new YLayoutHorizontal(page);
    const char* captions[] = {"Sliders", "Knobs", "Buttons"};
    for (int kind = 0; kind < 3; kind++)
    {
        auto* panel = new YPanel(page, "EditorMode" + YString::FromInteger(kind));
        panel->SetText(YTranslateMessage(captions[kind]), 1);
        struct Demo
        {
            const char* Label;
            YValue* Value;
        };
        // Each kind's four controls are linked to the same four doubles, so the three panels edit
        // shared values.
        for (const Demo& demo : {Demo{"Percents", new YValuePercents(YLinkedValue<double>(&Percents), 0, 1)},
                                 Demo{"Volume", new YValueVolume(YLinkedValue<double>(&Volume), 0, 1)},
                                 Demo{"Panorama", new YValuePan(YLinkedValue<double>(&Pan), -1, 1)},
                                 Demo{"Frequency", new YValueFrequency(YLinkedValue<double>(&Frequency), 20, 20000)}})
        {
            YControl* control = panel->CreateValueControl(kind, YPlainText(YTranslateMessage(demo.Label), 24),
                                                          demo.Label, demo.Value, true);
            // A kind that yields no control for a value is skipped.
            if (!control)
                continue;
            // A change re-reads every demonstration control, so all three panels show the same
            // values.
            control->OnChange.AddHandler(this, &YStyleWizard::OnDemoValueChanged);
            DemoControls.push_back(control);
        }
        row->AddControl(panel);
    }
}

void YStyleWizard::BuildDemonstration(YContainer* page)
{
    // The demonstration window: a fixed description, painted like a window.
    auto* show = new YContainer(page, "Show");
    YXmlItem parsed;
    YMemoryStream stream;
    stream.Write(StyleWizardDemonstration, static_cast<int>(std::char_traits<char>::length(StyleWizardDemonstration)));
    // The stream is rewound to the start before it is parsed.
    stream.Seek(0, YSeekStart);
    if (!parsed.LoadFromStream(stream))
        throw YException(YString("The demonstration window of the style wizard does not read."));
    // When the parsed root has no name, the window description is its first sub-item.
    YXmlItem& document = parsed.GetName().IsEmpty() ? *parsed.GetSubItemAt(0) : parsed;
    show->LoadXML(document);
    // Drawn as a window, with metrics taken from the current style.
    show->SetControlType(static_cast<int>(YControlType::Window));
    show->ActualiseStyleMetrics();
    show->SetLayoutBorder({30, 30});
    page->SetClientControl(show);
}

void YStyleWizard::FillColorSchemes()
{
    // Kept so that the same scheme stays selected where the new list allows it.
    const int kept = SchemeIndex;
    SchemeSelector->ClearItems();
    if (StyleNames.GetCount() > 0)
    {
        // The presets belong to the selected style, with an out-of-range index clamped.
        SchemePresets.SetStyleName(StyleNames[std::clamp(StyleIndex, 0, StyleNames.GetCount() - 1)]);
        try
        {
            SchemePresets.LoadXML();
        }
        catch (const YException&)
        {
            // No presets file to read: the style's own colours only.
        }
        int read = 0;
        for (YXmlItem* preset : SchemePresets.GetPresetTree().GetSubItems())
        {
            if (read >= StyleWizardMaximalSchemes)
                break;
            // Only items named "preset", ignoring case, become entries, at most
            // StyleWizardMaximalSchemes of them.
            if (!preset->GetName().EqualsNoCase("preset"))
                continue;
            YContent row("", 0);
            MakeStylePresetIcon(SchemePresets, *preset, row, this);
            SchemeSelector->AddItem(row);
            read++;
        }
    }
    if (SchemeSelector->GetItemCount() == 0)
        SchemeSelector->AddItem(YPlainText(YTranslateMessage("Default color scheme"), 24));
    // For example, a kept index of 5 with 3 schemes becomes 2. The list is never empty here, so
    // the range is valid.
    SchemeIndex = std::clamp(kept, 0, SchemeSelector->GetItemCount() - 1);
    SchemeSelector->Actualise();
}

void YStyleWizard::OnStyleChanged(YOnNotifyParams*)
{
    // The style is written only for an index inside the list.
    if (StyleNames.GetCount() > 0 && StyleIndex >= 0 && StyleIndex < StyleNames.GetCount())
        Settings.SetAttribute("Style", StyleNames[StyleIndex]);
    FillColorSchemes();
    Settings.SetAttribute("SetDefaultColors", "1");
    // The scheme index is the one FillColorSchemes clamped for the refilled list.
    Settings.SetAttributeInt("ColorScheme", std::max(0, SchemeIndex));
    Apply();
}

void YStyleWizard::OnSizeChanged(YOnNotifyParams*)
{
    // For example, index 4 gives 1.4 for both axes.
    const double factor = SizePercents[std::clamp(SizeIndex, 0, SizeCount - 1)] * 0.01;
    for (const char* name : {"ResizeX", "ResizeY"})
        Settings.SetAttribute(name, YString::FromDouble(factor, 12));
    Apply();
}

void YStyleWizard::OnEditorModeChanged(YOnNotifyParams*)
{
    // The mode takes effect at once without Apply; it is also recorded in Settings.
    YWindows::EditorMode = static_cast<YEditorMode>(std::clamp(ModeIndex, 0, 2));
    Settings.SetAttribute("EditorMode", YWindows::GetEditorModeName(YWindows::EditorMode));
}

void YStyleWizard::OnDemoValueChanged(YOnNotifyParams*)
{
    for (YControl* control : DemoControls)
        control->Actualise();
}

void YStyleWizard::Apply()
{
    YWindows* windows = YWindows::Get();
    YStyle* style = GetStyle();
    // Without a window system or a style, nothing is applied.
    if (!windows || !style)
        return;
    // The windows of the default style are prepared, and later refreshed, around loading Settings
    // and the style definition into the wizard's own style.
    windows->PrepareWindowsForStyleChange(windows->GetDefaultStyle());
    style->LoadSettings(Settings);
    style->LoadStyleDefinition(windows);
    // Set again before the windows are refreshed, so the wizard is centred for its new size.
    SetFlag(YFlagMoveToScreenCenter);
    windows->ActualiseWindowsOfStyle(windows->GetDefaultStyle());
}
