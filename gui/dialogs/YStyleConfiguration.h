// YBaseStyleConfiguration: the window that changes the look of every window while it is open:
// the style, its size (linked or per axis), the four main colours, colour inversion, upper-case
// labels and the style's colour schemes (the style presets bar). Every change is applied at once
// to all windows of the style; "cancel" puts back the settings of the moment the window opened.
// YTexturedStyleConfiguration builds the window of the textured style. GUI thread.
#pragma once

#include "foundation/text/YStringList.h"
#include "graphics/colors/YColor.h"
#include "gui/controls/YControl.h"
#include "gui/presets/YStylePresetColors.h"
#include "presets/managers/YStylePresetManager.h"
#include "streams/xml/YXmlItem.h"

#include <utility>
#include <vector>

class YBaseStyle;
class YSelector;
struct YPresetNotifyParams;

class YBaseStyleConfiguration : public YControl
{
public:
    // A top-level window titled "Style configuration" over the style (not owned).
    YBaseStyleConfiguration(YControl* parent, YBaseStyle& style);
    ~YBaseStyleConfiguration() override;

    // The style, sizes and link state into the style; with setDefaultColors the chosen style
    // comes with its own colours.
    void Apply(bool setDefaultColors);
    // The colours and both switches into the style.
    void ApplyColors();
    // Restores the settings taken when the window was built, and the sizes the style's windows had
    // then (never below what they need now), and ends the modal run with 2.
    void Cancel();
    // Works on the colour schemes of the selected style.
    void AttachSchemePresets();

    // True once any change was applied (cancel included).
    bool GetResult() const { return Result; }
    YBaseStyle& GetConfiguredStyle() const { return *Style; }
    YBaseStylePresetManager& GetSchemePresets() { return SchemePresets; }
    const YXmlItem& GetSavedSettings() const { return SavedSettings; }
    // The colours and switches the buttons edit.
    YColor& MainColor(int index);
    bool& InvertColors() { return Invert; }
    bool& EnableUpperCase() { return UpperCase; }

    // Handlers of the colour buttons, the caption switches, "cancel" and the presets bar.
    void OnColorChange(YOnNotifyParams* params);
    void OnSwitchClick(YOnClickParams* params);
    void OnCancelClick(YOnClickParams* params);
    void OnSchemeLoaded(YPresetNotifyParams* params);

protected:
    // The name of the chosen style (empty without any) and the chosen factors.
    virtual YString GetSelectedStyleName() const;
    virtual void GetSelectedResize(double& x, double& y) const;
    // The edited colours again from the style, and the controls that show them.
    void ReadColors();

private:
    YBaseStyle* Style;
    bool Result = false;
    YStylePresetManager SchemePresets;
    YXmlItem SavedSettings{"StyleConfiguration"};
    // The sizes of the style's other windows when this one was built: a cancel gives them back.
    std::vector<std::pair<YControl*, YSize>> SavedSizes;
    YBaseStyleColors Colors;
    YColor MainColors[4];
    bool Invert = false;
    bool UpperCase = true;
};

class YTexturedStyleConfiguration : public YBaseStyleConfiguration
{
public:
    // The sizes offered, in percent.
    static constexpr int SizeCount = 9;
    static constexpr int SizePercents[SizeCount] = {80, 90, 100, 120, 140, 160, 180, 200, 250};
    // The first offered size at or above the factor (a percentage rounded halves up); 100% above
    // the largest.
    static int SizeIndexOf(double factor);
    // The style selector's column count for that many styles: trunc(sqrt(count)), at most 4.
    static int StyleColumnsFor(int count);

    YTexturedStyleConfiguration(YControl* parent, YBaseStyle& style);

    // Shows the window over the owner without a modal loop and returns at once; once it closed,
    // closed hears whether anything was applied (nothing when the owner went first). A YException
    // while building is shown in an error box.
    static void Show(YBaseStyle& style, YControl* owner, std::function<void(bool applied)> closed = {});
    // Show over the owner's style (else the default style).
    static void ShowForOwner(YControl* owner, std::function<void(bool applied)> closed = {});

    const YStringList& GetStyleNames() const { return StyleNames; }
    YSelector* GetStyleSelector() const { return StyleSelector; }
    YSelector* GetSizeSelector(int axis) const { return SizeSelectors[axis != 0 ? 1 : 0]; }
    bool IsLinked() const { return Link; }
    void SetLinked(bool on) { Link = on; }

protected:
    YString GetSelectedStyleName() const override;
    void GetSelectedResize(double& x, double& y) const override;

private:
    void BuildStylePart();
    void BuildSizePart();
    void BuildColorPart();
    void BuildButtons();
    void OnStyleChange(YOnNotifyParams* params);
    void OnSizeChange(YOnNotifyParams* params);
    void SizeChanged(int axis);

    YStringList StyleNames;
    YSelector* StyleSelector = nullptr;
    YSelector* SizeSelectors[2] = {};
    int32_t StyleIndex = 0;
    int32_t SizeIndexes[2] = {2, 2};
    bool Link = true;
};
