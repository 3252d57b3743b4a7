/*
 * Builds an on-screen keyboard of buttons whose clicks become window messages for an attached
 * edit. The constructor reads the filter's character classes to choose its sections: letters with
 * a spacebar, a number pad, the special keys, and a collapsed right panel with capitals modes and
 * signs. Keys the filter rejects are still built but disabled. Character keys go through
 * OnCharacterKey, which picks the case. Special keys send a key-down and key-up pair. Send hands
 * each message straight to the edit's OnMessage, so an edit must be set first (CreateForEdit does
 * this), or clicks are ignored.
 */
#include "gui/standard/YKeyboardControl.h"

#include "foundation/core/YCharFilter.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"

#include <algorithm>
#include <cstring>

namespace
{

// A key: a button that remembers the character or key code it sends.
class YKeyButton : public YButton
{
public:
    YKeyButton(YControl* parent, const YString& name, const YContent& content, int code)
        : YButton(parent, name, content), Code(code)
    {
        // Clearing the tab stop keeps focus navigation from walking through every key.
        SetFlag(YFlagTabStop, false);
    }
    int Code;
};

YContent KeyText(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

// The return arrow of "Enter" (24 x 12): a hook down the right side, then left to an arrow head.
void DrawEnter(YAlphaMask& mask)
{
    // In a mask cleared to 0, columns 20 and 21 on rows 1 to 7 form the hook, rows 7 and 8 from x
    // 4 to 21 form the shaft, and the loop below adds the two diagonals of the head.
    mask.SetSize({24, 12});
    mask.Fill(0);
    for (int y = 1; y <= 7; y++)
        mask.GetRow(y)[20] = mask.GetRow(y)[21] = 255;
    for (int x = 4; x <= 21; x++)
        mask.GetRow(7)[x] = mask.GetRow(8)[x] = 255;
    for (int d = 1; d <= 4; d++)
        for (int x = 1 + d; x <= 2 + d; x++)
        {
            mask.GetRow(std::max(0, 7 - d))[x] = 255;
            // For d = 4 the lower row would be 12, outside the 12-row mask, so min clamps it to
            // 11. The upper row 7 - d never drops below 3, so max never changes it.
            mask.GetRow(std::min(11, 8 + d))[x] = 255;
        }
}

// The left arrow of "BackSpace" (20 x 5).
void DrawBackspace(YAlphaMask& mask)
{
    mask.SetSize({20, 5});
    mask.Fill(0);
    // Row 2 from x 2 to 19 is the shaft. For d from 0 to 2, pixels at x d and d + 1 on rows 2 - d
    // and 2 + d form the head, with its tip at x 0 on row 2.
    for (int x = 2; x < 20; x++)
        mask.GetRow(2)[x] = 255;
    for (int d = 0; d <= 2; d++)
    {
        mask.GetRow(2 - d)[d] = 255;
        mask.GetRow(2 + d)[d] = 255;
        mask.GetRow(2 - d)[d + 1] = 255;
        mask.GetRow(2 + d)[d + 1] = 255;
    }
}

// A container of a section with a vertical layout for its lines.
YContainer* Section(YControl* owner, YLayout* into, const char* name, int ratio)
{
    auto* section = new YContainer(owner, name);
    section->SetControlType(static_cast<int>(YControlType::Empty));
    section->SetLayoutRatio({ratio, 100});
    into->AddControl(section);
    // This vertical layout is the section's last layout; AddButtonLine and the spacebar code add
    // their lines through GetLayouts().back(), so it must exist before them.
    new YLayoutVertical(section);
    return section;
}

void AddSpacer(YControl* owner, YLayout* into)
{
    auto* spacer = new YSpacer(owner, "spacer", {8, 8});
    into->AddControl(spacer);
}

} // namespace

YKeyboardControl::YKeyboardControl(YControl* parent, const YString& name, const YCharFilter::Interface* filter,
                                   bool withTabAndEnter)
    : YControl(parent, name)
{
    SetControlType(static_cast<int>(YControlType::Empty));
    TopLayout = new YLayoutTop(this);
    BottomLayout = new YLayoutBottom(this);
    YLayout* keys = new YLayoutHorizontal(this);
    // The masks are members that the Backspace and Enter keys point at, which is why the
    // destructor deletes the children first.
    DrawEnter(EnterPicture);
    DrawBackspace(BackspacePicture);
    // Without a filter, a fixed class set stands in for GetClasses.
    const unsigned char kinds = filter ? filter->GetClasses() : 0x17;
    // A filter that allows only hex letters still gets the full letter rows, with the keys it
    // rejects disabled.
    const bool letters = kinds & (YCharFilter::ClassLetters | YCharFilter::ClassHexLetters);

    if (letters)
    {
        YContainer* section = Section(this, keys, "Letters", 10);
        // The left and right insets stagger the rows: none, then 10 on each side, then 20 left and
        // 30 right.
        AddButtonLine(section, "QWERTYUIOP", filter, 0, 0);
        AddButtonLine(section, "ASDFGHJKL", filter, 10, 10);
        AddButtonLine(section, "ZXCVBNM", filter, 20, 30);
        auto* bar = new YContainer(section, "SpacebarContainer");
        bar->SetControlType(static_cast<int>(YControlType::Empty));
        section->GetLayouts().back()->AddControl(bar);
        // The spacebar sits inside a 30 left and 40 right inset.
        new YLayoutOccupyBorder(bar, 30, 0, 40, 0);
        auto* space = new YKeyButton(bar, "Spacebar", KeyText(""), ' ');
        space->ClickEvent.AddHandler(this, &YKeyboardControl::OnCharacterKey);
        if (filter && !filter->Accept(reinterpret_cast<const unsigned short*>(u" ")))
            space->SetEnabled(false);
        (new YLayoutHorizontal(bar))->AddControl(space);
        AddSpacer(this, keys);
    }
    if (kinds & YCharFilter::ClassDigits)
    {
        YContainer* section = Section(this, keys, "Numbers", 3);
        for (const char* line : {"789", "456", "123", ".0-"})
            AddButtonLine(section, line, filter, 0, 0);
        // With no letter section the pad is the main section, so it gets a minimal width of 150.
        if (!letters)
            section->SetMinimalClientSize({150, 0});
    }
    // This spacer is always added, even when neither the letter nor the digit section was built.
    AddSpacer(this, keys);
    YContainer* special = Section(this, keys, "SpecKeys2", 0);
    struct Special
    {
        const char* Name;
        const char* Text;
        YAlphaMask* Picture;
        int Code;
    };
    const Special specials[] = {{"BackSpace", "Backspace", &BackspacePicture, 8},
                                {"Delete", "Delete", nullptr, 127},
                                {"Tab", "Tab", nullptr, 9},
                                {"Enter", "Enter", &EnterPicture, 13}};
    for (const Special& key : specials)
    {
        // CreateForEdit passes IsMultiLine here, so a single-line edit gets only Backspace and
        // Delete.
        if (!withTabAndEnter && (key.Code == 9 || key.Code == 13))
            continue;
        YContent content = KeyText(key.Text);
        if (key.Picture)
            content.Edit().SetAlphaMask(key.Picture);
        auto* button = new YKeyButton(special, key.Name, content, key.Code);
        button->ClickEvent.AddHandler(this, &YKeyboardControl::OnSpecialKey);
        special->GetLayouts().back()->AddControl(button);
    }

    // True only when digits, signs and others are all allowed; one missing class drops the signs
    // block.
    const bool allSigns = (kinds & (YCharFilter::ClassDigits | YCharFilter::ClassSigns | YCharFilter::ClassOthers)) ==
                          (YCharFilter::ClassDigits | YCharFilter::ClassSigns | YCharFilter::ClassOthers);
    if (letters || allSigns)
    {
        AddSpacer(this, keys);
        // A panel that starts collapsed to its button.
        RightPanel = new YCollapsableContainer(this, "RightPanel", 0, YCollapsableContainer::KindHorizontal);
        RightPanel->SetLayoutRatio({0, 100});
        keys->AddControl(RightPanel);
        // Bound to a constant true, so the panel starts folded.
        RightPanel->BindCollapsed(YLinkedValue<bool>(true));
        YControl* panel = RightPanel->GetInner();
        YLayout* inner = new YLayoutHorizontal(panel);
        if (letters)
        {
            auto* modes = new YContainer(panel, "SpecKeys1");
            modes->SetControlType(static_cast<int>(YControlType::Empty));
            modes->SetLayoutRatio({0, 100});
            inner->AddControl(modes);
            auto* grid = new YLayoutGrid(modes, 1, 0);
            auto* filler = new YPanel(modes, "Filler", false);
            grid->AddControl(filler);
            struct Mode
            {
                const char* Name;
                const char* Caption;
                YLinkedValue<uint8_t> Binding;
            };
            // The first two boxes write the AutomaticCapitals and CapsLock members that
            // OnCharacterKey reads; the third is bound to a constant 0.
            const Mode boxes[] = {{"AutoCapsLock", " Auto Caps ", YLinkedValue<uint8_t>(&AutomaticCapitals)},
                                  {"CapsLock", " Caps Lock ", YLinkedValue<uint8_t>(&CapsLock)},
                                  {"NoCapsLock", " Disabled ", YLinkedValue<uint8_t>(uint8_t(0))}};
            for (const Mode& mode : boxes)
            {
                auto* box = new YCheckBox(modes, mode.Name, KeyText(mode.Caption), mode.Binding);
                box->SetFlag(YFlagTabStop, false);
                CapitalsGroup.Add(box);
                grid->AddControl(box);
            }
        }
        if (allSigns)
        {
            YContainer* signs = Section(panel, inner, "SpecChar", 3);
            for (const char* line : {"+-/*=", ".,!?:", "`@#$%", "<>()~"})
                AddButtonLine(signs, line, filter, 0, 0);
        }
    }
}

YKeyboardControl::~YKeyboardControl()
{
    // The keys show the pictures of this object.
    DeleteChildren(0);
}

YKeyboardControl* YKeyboardControl::CreateForEdit(YEdit* edit, YControl* parent)
{
    // The keyboard takes the edit's filter, so it shows the same classes and disables the same
    // characters the edit would reject.
    auto* keyboard = new YKeyboardControl(parent, "Keyboard", edit->GetFilter(), edit->IsMultiLine());
    keyboard->SetEdit(edit);
    return keyboard;
}

void YKeyboardControl::AddButtonLine(YControl* section, const char* characters, const YCharFilter::Interface* filter,
                                     int left, int right)
{
    auto* line = new YContainer(section, "ButtonLine");
    line->SetControlType(static_cast<int>(YControlType::Empty));
    section->GetLayouts().back()->AddControl(line);
    new YLayoutOccupyBorder(line, left, 0, right, 0);
    YLayout* row = new YLayoutHorizontal(line);
    for (size_t i = 0; i < std::strlen(characters); i++)
    {
        // The cast through unsigned char keeps a byte above 127 from sign-extending into the
        // 16-bit code.
        unsigned short character = static_cast<unsigned char>(characters[i]);
        YContent content = KeyText(YString::InitCopy(characters + i, 1));
        // Only character keys get the large font; the special keys keep the default font of
        // KeyText.
        content.Edit().Font = static_cast<int32_t>(YStdFont::Large1);
        auto* key = new YKeyButton(line, YString(), content, character);
        key->ClickEvent.AddHandler(this, &YKeyboardControl::OnCharacterKey);
        if (filter && !filter->Accept(&character))
            key->SetEnabled(false);
        row->AddControl(key);
    }
}

int YKeyboardControl::GetKeyCode(YControl* key)
{
    auto* button = dynamic_cast<YKeyButton*>(key);
    // -1 marks a sender that is not a key; both click handlers ignore it.
    return button ? button->Code : -1;
}

uint8_t YKeyboardControl::CurrentModifiers()
{
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    // Modifiers are read only for a native window; otherwise keys are sent with no modifiers.
    return system && GetWindow() && GetWindow()->GetFlag(YFlagNativeWindow) ? system->GetModifiers() : 0;
}

void YKeyboardControl::Send(int type, int code, uint8_t modifiers)
{
    YWindowMessage message;
    message.type = type;
    YWindows* windows = YWindows::Get();
    YWindowSystem* system = windows ? windows->GetWindowSystem() : nullptr;
    // The pointer position is filled in only for a native window; otherwise x and y keep their
    // defaults.
    if (system && GetWindow() && GetWindow()->GetFlag(YFlagNativeWindow))
    {
        YVector2DT<int> point = system->GetMousePositionInWindow(GetWindow());
        message.x = point.x;
        message.y = point.y;
    }
    message.modifiers = modifiers;
    if (type == YMsgCharacter)
        message.character = code;
    else
        message.key = code;
    // Delivery is synchronous: the edit handles the message before Send returns.
    Edit->OnMessage(message);
}

void YKeyboardControl::OnCharacterKey(YOnClickParams* params)
{
    int code = GetKeyCode(static_cast<YControl*>(params->sender));
    if (!Edit || code < 0)
        return;
    bool capital = true;
    // Example: with text "Hi. " and the cursor at 4, the scan starts at index 3, skips the space
    // and stops at '.', so the letter stays capital. With "Hi" and the cursor at 2, it meets 'i'
    // first, so the letter becomes small. Empty text gives a capital.
    if (AutomaticCapitals)
    {
        // A capital at the start and after a sentence end; small after a letter or digit.
        YString text = Edit->GetText();
        int first = 0, last = 0;
        Edit->GetSelectionRange(first, last);
        // The character before the cursor (or before the selection) is the last one typed.
        int start = (first < 0 ? Edit->GetCursorPos() : first) - 1;
        // min keeps the start inside the text when the cursor index is past its end.
        for (int i = std::min(text.GetLength() - 1, start); i >= 0; i--)
        {
            unsigned short c = text[i];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            {
                capital = false;
                break;
            }
            if (c == '.' || c == '!' || c == '?')
                break;
        }
    }
    else
    {
        capital = CapsLock != 0;
    }
    // Adding 32 turns an ASCII capital into its small letter; digits and signs are left unchanged.
    if (!capital && code >= 'A' && code <= 'Z')
        code += 32;
    Send(YMsgCharacter, code, CurrentModifiers());
}

void YKeyboardControl::OnSpecialKey(YOnClickParams* params)
{
    int code = GetKeyCode(static_cast<YControl*>(params->sender));
    if (!Edit || code < 0)
        return;
    uint8_t modifiers = CurrentModifiers();
    // Tab with Command inserts a tab instead of moving the focus.
    if (code == 9)
        modifiers |= YModCommand;
    // Both messages carry the same modifiers, including the Command added for Tab.
    Send(YMsgKeyDown, code, modifiers);
    Send(YMsgKeyUp, code, modifiers);
}

bool YKeyboardControl::IsRightPanelOpen() const
{
    return RightPanel && !RightPanel->IsFolded();
}

void YKeyboardControl::SetRightPanelOpen(bool open)
{
    // OnCollapseClick toggles the panel, so it is called only when the current state differs from
    // the one asked for.
    if (RightPanel && open != IsRightPanelOpen())
        RightPanel->OnCollapseClick();
}
