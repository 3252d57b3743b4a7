// YStyleWizard: the user-interface configuration wizard, five pages over YWizardWindow: an
// introduction, the style (and its colour scheme), the size, the editor mode of value controls
// and some tips. Each choice is written into the settings element and applied at once to every
// window of the style, shown on a small demonstration panel; YWindows saves the configuration
// when the wizard finishes. GUI thread.
#pragma once

#include "foundation/text/YStringList.h"
#include "gui/dialogs/YWizardWindow.h"
#include "gui/presets/YStylePresetColors.h"
#include "presets/managers/YStylePresetManager.h"
#include "streams/xml/YXmlItem.h"

#include <vector>

class YSelector;

class YStyleWizard : public YWizardWindow
{
public:
    // The sizes the wizard offers, in percent.
    static constexpr int SizeCount = 9;
    static constexpr int SizePercents[SizeCount] = {80, 90, 100, 120, 140, 160, 180, 200, 250};
    // The first offered size at or above the factor (rounded to a percentage, halves up); 100%
    // above the largest.
    static int SizeIndexOf(double factor);

    explicit YStyleWizard(const YString& name);

    // The settings element into the style; every window of the style is laid out again.
    void Apply();

    YXmlItem& GetSettings() { return Settings; }
    const YStringList& GetStyleNames() const { return StyleNames; }
    YSelector* GetStyleSelector() const { return StyleSelector; }
    YSelector* GetColorSchemeSelector() const { return SchemeSelector; }
    YSelector* GetSizeSelector() const { return SizeSelector; }
    YSelector* GetEditorModeSelector() const { return ModeSelector; }
    const std::vector<YControl*>& GetDemonstrationControls() const { return DemoControls; }
    YBaseStylePresetManager& GetSchemePresets() { return SchemePresets; }

    void OnStyleChanged(YOnNotifyParams* params);
    void OnSizeChanged(YOnNotifyParams* params);
    void OnEditorModeChanged(YOnNotifyParams* params);
    void OnDemoValueChanged(YOnNotifyParams* params);
    // The colour schemes of the selected style; "Default color scheme" when it has none.
    void FillColorSchemes();

private:
    void BuildStylePage(YContainer* page);
    void BuildSizePage(YContainer* page);
    void BuildEditorModePage(YContainer* page);
    // The demonstration panel of the style and size pages.
    void BuildDemonstration(YContainer* page);

    YXmlItem Settings{"StyleSettings"};
    YStringList StyleNames;
    YSelector* StyleSelector = nullptr;
    YSelector* SchemeSelector = nullptr;
    YStylePresetManager SchemePresets;
    YSelector* SizeSelector = nullptr;
    YSelector* ModeSelector = nullptr;
    int32_t StyleIndex = 0;
    int32_t SchemeIndex = 0;
    int32_t SizeIndex = 2;
    int32_t ModeIndex = 0;
    double Percents = 0;
    double Volume = 1;
    double Pan = 0;
    double Frequency = 1000;
    std::vector<YControl*> DemoControls;
};
