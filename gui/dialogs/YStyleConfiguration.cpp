/*
 * Edits a base style while every window of that style shows each change at once. The base class
 * takes a snapshot of the style's settings, and of the sizes of the style's other windows, when it
 * is built. Apply writes the chosen style name and resize factors into a copy of the current
 * settings, reloads the style and refreshes its windows. ApplyColors pushes the edited colours
 * through Colors. Cancel reloads the snapshot and restores the sizes. The textured subclass builds
 * selectors bound to index fields whose changes call Apply, and Show displays the window through
 * YShownDialogs.
 */
#include "gui/dialogs/YStyleConfiguration.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YColorButton.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YPlainText.h"
#include "gui/presets/YPresetCaptionButtons.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YTexturedStyle.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Indexed like MainColors; the colour part labels column i with entry i.
const char* const StyleConfigurationColorLabels[4] = {"Background", "Title & border", "Text & shapes", "Highlights"};

// Content that holds only a standard icon.
YContent StyleConfigurationIcon(YStdIcon icon)
{
    YContent content("", 0);
    content.Edit().SetStdIcon(icon);
    return content;
}

} // namespace

YBaseStyleConfiguration::YBaseStyleConfiguration(YControl* parent, YBaseStyle& style)
    : YControl(parent, "YBaseStyleConfiguration"), Style(&style), Colors(style)
{
    CreateWindow(nullptr, YTranslateMessage("Style configuration"), 0, {0, 0}, {1, 1}, false);
    SetFlag(YFlagAutoSaveState, true);
    SetFlag(YFlagSaveSubControlState, false);
    // The snapshot that Cancel reloads, taken before any change reaches the style.
    Style->SaveSettings(SavedSettings);
    // Only the other windows of the same style are recorded; this window is left out.
    if (YWindows* windows = YWindows::Get())
        for (YControl* window : windows->GetWindowList())
            if (window != this && window->GetStyle() == Style)
                SavedSizes.emplace_back(window, window->GetSize());
    // Loaded schemes go into Colors, and OnSchemeLoaded reads them back into the buttons.
    SchemePresets.Style = &Colors;
    SchemePresets.OnPresetChanged.AddHandler(this, &YBaseStyleConfiguration::OnSchemeLoaded);
    ReadColors();
}

YBaseStyleConfiguration::~YBaseStyleConfiguration()
{
    // Colors is declared after SchemePresets and so is destroyed first; the pointer is cleared so
    // the manager does not point at it while it is destroyed.
    SchemePresets.Style = nullptr;
}

YColor& YBaseStyleConfiguration::MainColor(int index)
{
    return MainColors[YBaseStyle::CheckIndex(index, 4)];
}

YString YBaseStyleConfiguration::GetSelectedStyleName() const
{
    // Styles that are not textured yield an empty name.
    auto* textured = dynamic_cast<YTexturedStyle*>(Style);
    return textured != nullptr ? textured->GetStyleName() : YString();
}

void YBaseStyleConfiguration::GetSelectedResize(double& x, double& y) const
{
    x = Style->GetResizeX();
    y = Style->GetResizeY();
}

void YBaseStyleConfiguration::ReadColors()
{
    const YStyleColorSettings colors = Colors.GetColorSettings();
    for (int i = 0; i < 4; i++)
        MainColors[i] = colors.MainColors[i];
    Invert = colors.InvertColors;
    UpperCase = colors.EnableUpperCase;
    InvalidateVisibleArea();
}

void YBaseStyleConfiguration::Apply(bool setDefaultColors)
{
    // Starts from the style's own saved settings, so colours and other attributes survive; only
    // the style name, the factors and the optional default-colour request are overwritten.
    YXmlItem settings("StyleConfiguration");
    Style->SaveSettings(settings);
    settings.SetAttribute("Style", GetSelectedStyleName());
    double x = 1, y = 1;
    GetSelectedResize(x, y);
    settings.SetAttribute("ResizeX", YString::FromDouble(x, 12));
    settings.SetAttribute("ResizeY", YString::FromDouble(y, 12));
    if (setDefaultColors)
        settings.SetAttribute("SetDefaultColors", "1");
    YWindows* windows = YWindows::Get();
    if (windows != nullptr)
        windows->PrepareWindowsForStyleChange(Style);
    Style->LoadSettings(settings);
    Style->LoadStyleDefinition(windows);
    Result = true;
    if (windows != nullptr)
        windows->ActualiseWindowsOfStyle(Style);
    // The chosen style may have changed, so the scheme presets and the edited colours follow it.
    AttachSchemePresets();
    ReadColors();
    if (GetStyle() != Style)
        Relayout();
}

void YBaseStyleConfiguration::ApplyColors()
{
    YStyleColorSettings colors;
    for (int i = 0; i < 4; i++)
        colors.MainColors[i] = MainColors[i];
    colors.InvertColors = Invert;
    colors.EnableUpperCase = UpperCase;
    // The four colours and both switches go in together as one settings value.
    Colors.SetColorSettings(colors);
    Result = true;
    InvalidateVisibleArea();
}

void YBaseStyleConfiguration::Cancel()
{
    YWindows* windows = YWindows::Get();
    if (windows != nullptr)
        windows->PrepareWindowsForStyleChange(Style);
    Style->LoadSettings(SavedSettings);
    Style->LoadStyleDefinition(windows);
    Result = true;
    if (windows != nullptr)
    {
        windows->ActualiseWindowsOfStyle(Style);
        // Only windows that are still there.
        const std::vector<YControl*>& open = windows->GetWindowList();
        for (const auto& [window, size] : SavedSizes)
        {
            // Skips windows that closed since the snapshot or that moved to another style.
            if (std::find(open.begin(), open.end(), window) == open.end() || window->GetStyle() != Style)
                continue;
            window->ComputeMinimalSizes();
            const YSize minimal = window->GetMinimalSize();
            // A window never goes below what it needs now: for example, saved 400×300 with a
            // minimum of 450×280 gives 450×300.
            const YSize restored{std::max(size.x, minimal.x), std::max(size.y, minimal.y)};
            if (!(restored == window->GetSize()))
                window->SetSize(restored);
        }
    }
    // Result was set above, so a cancel still reports that something was applied.
    ReadColors();
    EndModal(2);
}

void YBaseStyleConfiguration::AttachSchemePresets()
{
    SchemePresets.SetStyleName(GetSelectedStyleName());
}

void YBaseStyleConfiguration::OnColorChange(YOnNotifyParams*)
{
    ApplyColors();
}

void YBaseStyleConfiguration::OnSwitchClick(YOnClickParams*)
{
    ApplyColors();
}

void YBaseStyleConfiguration::OnCancelClick(YOnClickParams*)
{
    Cancel();
}

void YBaseStyleConfiguration::OnSchemeLoaded(YPresetNotifyParams*)
{
    // The scheme is in the style already; the buttons follow it.
    Result = true;
    // The presets manager already wrote the scheme into Colors; this only refreshes the edited
    // copies and tells listeners.
    ReadColors();
    PostOnChange();
}

int YTexturedStyleConfiguration::SizeIndexOf(double factor)
{
    // The factor is rounded to a whole percent, halves up. For example, 1.15 gives 115, so index 3
    // (120%) is returned; 0.5 gives index 0 (80%); 3.0 exceeds 250 and falls back to index 2
    // (100%).
    const double percent = std::floor(factor * 100 + 0.5);
    for (int i = 0; i < SizeCount; i++)
        if (SizePercents[i] >= percent)
            return i;
    return 2;
}

int YTexturedStyleConfiguration::StyleColumnsFor(int count)
{
    // For example, 10 styles give 3 columns, 30 give 5 clamped to 4, and 0 or a negative count
    // gives 1.
    return std::clamp(static_cast<int>(std::sqrt(static_cast<double>(std::max(count, 0)))), 1, 4);
}

YTexturedStyleConfiguration::YTexturedStyleConfiguration(YControl* parent, YBaseStyle& style)
    : YBaseStyleConfiguration(parent, style)
{
    auto* buttons = new YLayoutBottom(this);
    BuildStylePart();
    BuildSizePart();
    BuildColorPart();
    BuildButtons();
    // The ok and cancel buttons made by BuildButtons are found by name and moved into the bottom
    // layout; a missing one is skipped.
    for (YControl* control : {FindControl("ok"), FindControl("cancel")})
        if (control != nullptr)
            buttons->AddControl(control);
    // Runs last, so the overridden GetSelectedStyleName sees the filled StyleNames and StyleIndex.
    AttachSchemePresets();
}

void YTexturedStyleConfiguration::BuildStylePart()
{
    GetConfiguredStyle().GetStyleNames(StyleNames);
    StyleSelector = new YSelector(this, "Styles");
    StyleSelector->SetGrid(true, StyleColumnsFor(StyleNames.GetCount()));
    StyleSelector->SetMinimalClientSize({300, 300});
    StyleSelector->SetFont(static_cast<int>(YStdFont::Large2));
    // The base version reads the style itself, because the override would read StyleIndex before
    // it is set.
    const YString current = YBaseStyleConfiguration::GetSelectedStyleName();
    for (int i = 0; i < StyleNames.GetCount(); i++)
    {
        StyleSelector->AddItem(YPlainText(StyleNames[i], 24));
        // Matching ignores case and the last match wins; with no match StyleIndex stays 0.
        if (StyleNames[i].EqualsNoCase(current))
            StyleIndex = i;
    }
    StyleSelector->BindSelected(YLinkedValue<int32_t>(&StyleIndex), false);
    StyleSelector->OnChange.AddHandler(this, &YTexturedStyleConfiguration::OnStyleChange);
    (new YLayoutTop(this))->AddControl(StyleSelector);
}

void YTexturedStyleConfiguration::BuildSizePart()
{
    // The indexes start from the style's current factors, one per axis.
    SizeIndexes[0] = SizeIndexOf(GetConfiguredStyle().GetResizeX());
    SizeIndexes[1] = SizeIndexOf(GetConfiguredStyle().GetResizeY());
    auto* panel = new YPanel(this, "size");
    panel->SetText(YTranslateMessage("Size"), static_cast<int>(YCaptionType::Normal));
    auto* link = new YButton(panel, "Link", StyleConfigurationIcon(YStdIcon::Link));
    link->BindSwitched(YLinkedValue<bool>(&Link));
    link->SetLayoutRatio({0, 0});
    (new YLayoutRight(panel))->AddControl(link);
    new YLayoutGrid(panel, 2, 2);
    static const char* const axes[2] = {"resizex", "resizey"};
    static const char* const labels[2] = {"X", "Y"};
    for (int axis = 0; axis < 2; axis++)
    {
        auto* selector = new YSelector(panel, axes[axis]);
        for (int percent : SizePercents)
            selector->AddItem(YPlainText(YString::FromInteger(percent) + "%", 24));
        selector->BindSelected(YLinkedValue<int32_t>(&SizeIndexes[axis]), false);
        selector->OnChange.AddHandler(this, &YTexturedStyleConfiguration::OnSizeChange);
        panel->AddLabeledControl(YPlainText(labels[axis], 24), selector);
        // Kept so that OnSizeChange can tell the axis from the sender and SizeChanged can update
        // the other axis.
        SizeSelectors[axis] = selector;
    }
    (new YLayoutTop(this))->AddControl(panel);
}

void YTexturedStyleConfiguration::BuildColorPart()
{
    auto* panel = new YPanel(this, "colors");
    panel->SetText(YTranslateMessage("Color settings"), static_cast<int>(YCaptionType::Normal));
    YPresetButtons::AddPresetsBar(GetSchemePresets(), panel, 1, false);
    auto* grid = new YLayoutGrid(panel, 4, 1);
    for (int i = 0; i < 4; i++)
    {
        auto* column = new YContainer(panel, "maincolor" + YString::FromInteger(i));
        auto* label = new YLabel(column, "maincoloreditor" + YString::FromInteger(i) + "Label",
                                 YPlainText(YTranslateMessage(StyleConfigurationColorLabels[i]), 24));
        // Each button edits an element of MainColors in place through MainColor(i); a change calls
        // ApplyColors.
        auto* button = new YColorSelectButton(column, "maincoloreditor" + YString::FromInteger(i),
                                              YLinkedValue<YColor>(&MainColor(i)));
        YString text = YTranslateMessage("Main color {0}");
        // The number in the text is the zero-based index.
        text.ReplaceNoCase("{0}", YString::FromInteger(i));
        button->SetText(text);
        button->SetHelp("<name>Color button</name> shows a color editor to configure particular color.");
        button->SetMinimalClientSize({0, 32});
        button->SetFlag(YFlagEnableSaveState, false);
        button->OnChange.AddHandler(static_cast<YBaseStyleConfiguration*>(this),
                                    &YBaseStyleConfiguration::OnColorChange);
        (new YLayoutTop(column))->AddControl(label);
        column->SetClientControl(button);
        grid->AddControl(column);
    }

    auto* invert = new YCaptionButton("InvertColors", YPlainText(YTranslateMessage("Invert"), 0),
                                      "<name>Invert button</name> toggles between the normal and inverted state, "
                                      "where bright colors become dark and vice versa.");
    invert->BindSwitched(YLinkedValue<bool>(&InvertColors()));
    invert->OnClick.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnSwitchClick);
    panel->AddCaptionButton(invert);
    auto* upper = new YCaptionButton("EnableUpperCase", YPlainText(YTranslateMessage("Upper-case"), 0),
                                     "<name>Upper-case button</name> enables the upper-case transformation, which "
                                     "makes most labels displayed in upper-case.");
    upper->BindSwitched(YLinkedValue<bool>(&EnableUpperCase()));
    upper->OnClick.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnSwitchClick);
    panel->AddCaptionButton(upper);
    (new YLayoutTop(this))->AddControl(panel);
}

void YTexturedStyleConfiguration::BuildButtons()
{
    auto* ok = new YButton(this, "ok", StyleConfigurationIcon(YStdIcon::Ok));
    ok->SetMinimalClientSize({0, 24});
    // Every change is already applied, so ok needs no handler and only carries modal result 1;
    // cancel instead restores the snapshot and ends with 2.
    ok->SetModalValue(1);
    ok->SetHelp("<name><img icon=ok> button</name> accepts the settings and closes the window.");
    auto* cancel = new YButton(this, "cancel", StyleConfigurationIcon(YStdIcon::Cancel));
    cancel->SetMinimalClientSize({0, 24});
    cancel->ClickEvent.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnCancelClick);
    cancel->SetHelp("<name><img icon=cancel> button</name> cancels any changes.");
}

YString YTexturedStyleConfiguration::GetSelectedStyleName() const
{
    if (StyleNames.GetCount() == 0)
        return YString();
    // An out-of-range index is clamped to the nearest style.
    return StyleNames[std::clamp(StyleIndex, 0, StyleNames.GetCount() - 1)];
}

void YTexturedStyleConfiguration::GetSelectedResize(double& x, double& y) const
{
    // Index 3, for example, gives 120 × 0.01 = 1.2.
    x = SizePercents[std::clamp(SizeIndexes[0], 0, SizeCount - 1)] * 0.01;
    y = SizePercents[std::clamp(SizeIndexes[1], 0, SizeCount - 1)] * 0.01;
}

void YTexturedStyleConfiguration::OnStyleChange(YOnNotifyParams*)
{
    // A new style arrives with its own default colours.
    Apply(true);
}

void YTexturedStyleConfiguration::OnSizeChange(YOnNotifyParams* params)
{
    // The sender tells the axis.
    for (int axis = 0; axis < 2; axis++)
        if (params && params->sender == static_cast<YControl*>(SizeSelectors[axis]))
            SizeChanged(axis);
}

void YTexturedStyleConfiguration::SizeChanged(int axis)
{
    if (Link)
    {
        // When linked, the other axis copies the index and its selector is refreshed to show it;
        // both factors then go to the style together.
        SizeIndexes[1 - axis] = SizeIndexes[axis];
        SizeSelectors[1 - axis]->Actualise();
    }
    // Sizes keep the current colours.
    Apply(false);
}

void YTexturedStyleConfiguration::Show(YBaseStyle& style, YControl* owner, std::function<void(bool applied)> closed)
{
    try
    {
        auto window = std::make_unique<YTexturedStyleConfiguration>(nullptr, style);
        // The raw pointer stays valid inside the answer, because the answer runs from the close
        // before the dialog's keeper is swept. The modal result is ignored, and GetResult tells
        // whether anything was applied.
        YTexturedStyleConfiguration* shown = window.get();
        // Without a modal loop (a host's loop goes on): the outcome comes with the close, unless
        // the owner went first.
        YShownDialogs::Show(std::move(window), owner,
                            [shown, closed = std::move(closed)](int)
                            {
                                if (closed)
                                    closed(shown->GetResult());
                            });
    }
    catch (const YException& error)
    {
        // If construction throws, the unique_ptr has already destroyed the partly built window.
        ShowErrorDialog(error.GetMessage(), owner, YString());
    }
}

void YTexturedStyleConfiguration::ShowForOwner(YControl* owner, std::function<void(bool applied)> closed)
{
    YStyle* style = owner != nullptr ? owner->GetStyle() : nullptr;
    // Without an owner, or with an owner that has no style, the global default style is used.
    if (style == nullptr)
        style = YWindows::GetGlobalDefaultStyle();
    auto* base = dynamic_cast<YBaseStyle*>(style);
    if (base == nullptr)
    {
        ShowErrorDialog(YTranslateMessage("The style configuration is not available."), owner, YString());
        return;
    }
    Show(*base, owner, std::move(closed));
}
