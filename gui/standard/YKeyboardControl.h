// YKeyboardControl: a keyboard of buttons that types into one edit by mouse clicks. The keys
// follow the edit's character filter: sections of letters, digits and signs appear only for the
// kinds the filter admits, and keys whose character it rejects are disabled. Letter keys give
// capitals by a three-way mode (automatic after a sentence end, caps lock, never).
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "gui/controls/YControl.h"
#include "gui/standard/YCheckBox.h"

class YButton;
class YCollapsableContainer;
class YEdit;
class YLayout;
namespace YCharFilter
{
class Interface;
}

class YKeyboardControl : public YControl
{
public:
    // withTabAndEnter: the multi-line keys "Tab" and "Enter" besides "BackSpace" and "Delete".
    YKeyboardControl(YControl* parent, const YString& name, const YCharFilter::Interface* filter, bool withTabAndEnter);
    ~YKeyboardControl() override;

    // A keyboard for the edit, child of the parent (the text-entry dialog embeds one).
    static YKeyboardControl* CreateForEdit(YEdit* edit, YControl* parent);

    void SetEdit(YEdit* edit) { Edit = edit; }
    YEdit* GetEdit() const { return Edit; }
    YLayout* GetTopLayout() const { return TopLayout; }
    YLayout* GetBottomLayout() const { return BottomLayout; }
    bool IsAutomaticCapitals() const { return AutomaticCapitals != 0; }
    bool IsCapsLock() const { return CapsLock != 0; }

    // One row of character keys in the section's last layout, indented by the borders.
    void AddButtonLine(YControl* section, const char* characters, const YCharFilter::Interface* filter, int left,
                       int right);

    void OnCharacterKey(YOnClickParams* params);
    void OnSpecialKey(YOnClickParams* params);

    // The right panel of the capitals modes and the signs, a collapsable container collapsed at
    // first; null without one.
    YCollapsableContainer* GetRightPanel() const { return RightPanel; }
    bool IsRightPanelOpen() const;
    // Opens or closes the panel as its button does; a keyboard window grows or shrinks with it.
    void SetRightPanelOpen(bool open);

    // The code a key button sends (its character, or the key code of a special key); -1 for
    // another control.
    static int GetKeyCode(YControl* key);

private:
    void Send(int type, int code, uint8_t modifiers);
    uint8_t CurrentModifiers();

    uint8_t AutomaticCapitals = 1;
    uint8_t CapsLock = 0;
    YRadioGroup CapitalsGroup;
    YAlphaMask EnterPicture;
    YAlphaMask BackspacePicture;
    YCollapsableContainer* RightPanel = nullptr;
    YLayout* TopLayout = nullptr;
    YLayout* BottomLayout = nullptr;
    YEdit* Edit = nullptr;
};
