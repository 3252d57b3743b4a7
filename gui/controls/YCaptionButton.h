// YCaptionButton: a small button in the caption of a control (its owner), showing an icon
// content. A switchable caption button toggles a flag (its own, or a caller's variable) on each
// click and keeps it in the owner's saved state as an attribute named after the button. The owner
// control owns its caption buttons; the style places and paints them in the caption.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlWithForwardGenerateDocCallback.h"
#include "gui/values/YLinkedValue.h"

class YXmlItem;

class YCaptionButton : public YEventTarget
{
public:
    YCaptionButton(const YString& name, const YContent& content, const YString& help = YString());
    ~YCaptionButton() override = default;
    YCaptionButton(const YCaptionButton&) = delete;
    YCaptionButton& operator=(const YCaptionButton&) = delete;

    const YString& GetName() const { return Name; }
    const YContent& GetContent() const { return Content; }
    void SetContent(const YContent& content);
    // The content a switchable button shows while switched on (the content itself without one).
    const YContent& GetShownContent() const { return HasSwitchedContent && IsSwitched() ? SwitchedContent : Content; }
    void SetSwitchedContent(const YContent& content);
    const YString& GetHelp() const { return HelpText; }
    void SetHelp(const YString& help) { HelpText = help; }
    YControl* GetOwner() const { return Owner; }
    void SetOwner(YControl* owner) { Owner = owner; }

    bool IsShown() const { return Shown; }
    // Shows or hides the button; the owner's caption is laid out again.
    void SetShown(bool shown);
    bool IsDocumented() const { return Documented; }
    void SetDocumented(bool documented) { Documented = documented; }

    // A switchable button toggles its flag on each click; the flag is its own or the variable.
    void SetSwitchable(bool switchable, bool* variable = nullptr);
    // Switchable, bound to the binding's variable or taking its own number.
    void BindSwitched(const YLinkedValue<bool>& binding);
    bool IsSwitchable() const { return Switchable; }
    bool IsSwitched() const { return Switched.Get(); }
    void SetSwitched(bool on);

    // A separate button keeps a gap of 8 pixels to the buttons right of it.
    bool IsSeparate() const { return Separate; }
    void SetSeparate(bool separate);
    // The button is as wide as its content (at least square); without, its minimal size alone
    // gives its width (0: square).
    bool IsSizeFromContent() const { return SizeFromContent; }
    void SetSizeFromContent(bool on);
    YSize GetMinimalSize() const { return MinimalSize; }
    void SetMinimalSize(const YSize& size);
    // A style that writes captions in upper case writes the button's text so, unless cleared
    // (a name shown as the user wrote it).
    bool IsUpperCase() const { return UpperCase; }
    void SetUpperCase(bool on) { UpperCase = on; }

    // Set whenever the state was loaded or the button was clicked; the owner's code clears it.
    bool IsChanged() const { return Changed; }
    void SetChanged(bool changed) { Changed = changed; }

    // Toggles a switchable button, marks the change and posts the click event with the owner as
    // sender.
    void Click();
    // Writes the attribute of a switchable, named button (1 or 0); false for other buttons.
    bool StoreState(YXmlItem& element) const;
    // A switchable button takes an existing attribute; either way the button is marked changed.
    void LoadState(YXmlItem& element);

    YClickEvent OnClick;
    // Fired (with the developer switch on) when the owner's documentation lists the button.
    YEvent<YOnGenerateDocParams> OnGenerateDoc;

private:
    YString Name;
    YContent Content;
    YContent SwitchedContent;
    YString HelpText;
    YControl* Owner = nullptr;
    YLinkedValue<bool> Switched{false};
    bool Switchable = false;
    bool HasSwitchedContent = false;
    bool Shown = true;
    bool Documented = true;
    bool Changed = false;
    bool Separate = false;
    bool SizeFromContent = true;
    bool UpperCase = true;
    YSize MinimalSize{0, 0};
};

// YCaptionButtonEnable: the "Enable" switch of a panel's caption. Switched off, it disables its
// target (mode 0), or leaves the target usable and lets only the target's children count as
// disabled (any other mode), so that the caption and this button stay usable.
class YCaptionButtonEnable : public YCaptionButton
{
public:
    YCaptionButtonEnable(const YLinkedValue<bool>& switched, YControl* target, int mode, const YContent& content);

    // Gives the target the switch state; after a click the target is laid out again.
    void Apply(bool relayout);
    YControl* GetTarget() const { return Target; }
    int GetMode() const { return Mode; }

private:
    void OnEnableClick(YOnClickParams* params);

    YControl* Target = nullptr;
    int32_t Mode = 0;
};
