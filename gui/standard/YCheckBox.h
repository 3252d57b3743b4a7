// YCheckBox: a box with a caption that is off, on or (three-state boxes) grayed, bound to a byte
// of its own or of its owner. Boxes in one YRadioGroup act as radio buttons: exactly one is on.
// YCheckBoxWithInfo: a box whose caption is a bold title over a paragraph of explanation.
#pragma once

#include "gui/standard/YControlContent.h"
#include "gui/values/YLinkedValue.h"

#include <vector>

// The check states as stored bytes (YCheckBoxState).
constexpr uint8_t YCheckOff = 0, YCheckOn = 1, YCheckGrayed = 2;

enum YCheckBoxFlag : int
{
    YFlagCheckThreeState = 100,
    YFlagCheckRadioButton = 101,
};

class YRadioGroup;

class YCheckBox : public YControlContent
{
public:
    YCheckBox(YControl* parent, const YString& name, const YContent& caption = YContent("", 24),
              const YLinkedValue<uint8_t>& check = YLinkedValue<uint8_t>());

    void LoadXML(YXmlItem& element) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    void SetDefaultValue() override;

    void BindCheck(const YLinkedValue<uint8_t>& check);
    void Toggle();
    uint8_t GetState() const { return Check.Get(); }
    void SetThreeState(bool on) { SetFlag(YFlagCheckThreeState, on); }
    void SetRadioButton(bool on) { SetFlag(YFlagCheckRadioButton, on); }
    YRadioGroup* GetRadioGroup() const { return Group; }
    // The picture set for a state, or null; a state outside 0-2 throws.
    YContent* GetStateImage(int state);
    void SetStateImage(int state, const YContent& image);

private:
    friend class YRadioGroup;
    // Stores a state through the binding, clamped into 0-2.
    void StoreClamped(int state);
    void BindCheck(const YLinkedValue<uint8_t>& check, bool repaint);

    int32_t DefaultState = YCheckOff;
    YLinkedValue<uint8_t> Check;
    YRadioGroup* Group = nullptr;
    YContent Images[3];
    bool HasImage[3] = {false, false, false};
};

// The members of a set of radio buttons; it does not own them.
class YRadioGroup
{
public:
    void Add(YCheckBox* box);
    void Select(YCheckBox* box);
    // Forgets every member, and the chosen one with them.
    void Clear();
    YCheckBox* GetChosen() const { return Chosen; }
    int GetCount() const { return static_cast<int>(Members.size()); }

private:
    std::vector<YCheckBox*> Members;
    YCheckBox* Chosen = nullptr;
};

class YCheckBoxWithInfo : public YCheckBox
{
public:
    YCheckBoxWithInfo(YControl* parent, const YString& name, const YString& title, const YString& information,
                      const YLinkedValue<uint8_t>& check = YLinkedValue<uint8_t>());
};
