// YEdit: the text field, single-line by default; YMultiLineEdit is the same class switched to
// multi-line. It holds a text with a cursor and a selection, takes characters, keys and the
// clipboard, limits length and characters through a filter, can mask its text, shows a hint
// while empty, lays multi-line text out in (wrapped) lines with scroll bars and blinks a caret.
// User changes post OnChange; Return in a single-line edit posts the enter event.
#pragma once

#include "foundation/time/YTimer.h"
#include "gui/controls/YControl.h"

#include <memory>
#include <vector>

class YButton;
class YKeyboardControl;
class YMenu;
class YScrollBar;
class YFont;
namespace YCharFilter
{
class Interface;
}

class YEdit : public YControl, public YTimer
{
public:
    struct Line
    {
        int32_t Start = 0;
        int32_t Length = 0;
    };
    // The items of the context menu, in order.
    enum MenuCommand
    {
        MenuCopy = 0,
        MenuPaste = 1,
        MenuCut = 2,
        MenuClear = 3
    };

    // withKeyboardButton: a small button at the right opens a keyboard of buttons for the edit.
    YEdit(YControl* parent, const YString& name, const YString& text = YString(), bool withKeyboardButton = false);
    ~YEdit() override;

    void LoadXML(YXmlItem& element) override;
    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return MultiLine ? 3 : 1; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize&) override { return YStdCursor::IBeam; }
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    virtual YRect GetTextRect(const YRect& client) { return client; }
    void OnTimer() override;

    YString GetText() const;
    void SetText(const YString& text);
    int GetCursorPos() const { return Cursor; }
    void SetCursorPos(int index);
    void SetSelection(int start, int end);
    void ClearSelection();
    void ExtendSelection();
    // First and last selected index; a negative first index without a selection.
    void GetSelectionRange(int& first, int& last) const;
    void SetWrapLines(bool on);
    void SetMultiLine(bool on);
    // A read-only edit also hides its keyboard button.
    void SetReadOnly(bool on);
    bool IsReadOnly() const { return ReadOnly; }
    void SetCenterText(bool on);
    void SetMaxLength(int length);
    void SetFilter(const YCharFilter::Interface* filter);
    void SetShownCharacter(unsigned short character) { ShownCharacter = character; }
    unsigned short GetShownCharacter() const { return ShownCharacter; }
    void SetHintText(const YString& hint) { HintText = hint; }
    void SetLinesToShow(int lines) { LinesToShow = lines; }
    void SetClipboardCommands(bool on) { ClipboardCommands = on; }
    const YCharFilter::Interface* GetFilter() const { return Filter; }
    bool IsMultiLine() const { return MultiLine; }

    // The keyboard button's click: opens the keyboard window over the edit with a copy of it;
    // closing the window copies the text and the settings back.
    void OpenKeyboard(YOnClickParams* params = nullptr);
    YButton* GetKeyboardButton() const { return KeyboardButton; }
    YKeyboardControl* GetKeyboard() const { return Keyboard.get(); }
    YEdit* GetPopupEdit() const { return PopupEdit; }
    // Text, font, cursor, selection, limits, filter, shown character, hint, lines, modes,
    // clipboard commands and minimal client size.
    static void CopySettings(const YEdit& from, YEdit& to);

    void DeleteSelection();
    void InsertChar(unsigned short character);
    void Copy();
    void Paste();
    // Whether each context-menu item (MenuCommand order) is enabled now.
    std::vector<bool> GetMenuItemStates() const;
    void OnMenuCommand(int id);
    // Opens the context menu of clipboard commands at the pointer.
    void ShowContextMenu();
    YMenu* GetContextMenu() const { return ContextMenu.get(); }

    void LayoutLines();
    int GetCursorLine() const;
    int CharIndexAt(int x, int y);
    const std::vector<Line>& GetLines() const { return Lines; }
    int GetTopLine() const { return TopLine; }
    int GetHorizontalScroll() const { return HorizontalScroll; }
    YScrollBar* GetVerticalScrollBar() const { return VerticalBar; }

    YNotifyEvent EnterEvent;

protected:
    void UpdateScrollBars();
    void EnsureCursorVisible();
    void SetHorizontalScroll(int scroll);
    void OnScroll(YOnNotifyParams*);
    void OnContextMenuClose(YOnNotifyParams*);
    void OnKeyboardClose(YOnNotifyParams*);
    void StartCaret();
    void StopCaret();
    // The Shift rule: extend the selection with Shift, else clear it.
    void ApplyShift(uint8_t modifiers);
    void AfterDeletion();
    bool HandleKeyDown(YWindowMessage& message);
    YString GetDisplayedText() const;
    YFont* GetTextFont();
    int CharWidth(YFont* font, unsigned short character);
    int TextWidth(YFont* font, const YString& text, int start, int count);
    int LineHeight(YFont* font);
    // Characters of text[start...] that fit into a width (a line break stops).
    int CountFitting(YFont* font, const YString& text, int start, int end, int width);

    std::vector<Line> Lines;
    int32_t Cursor = 0;
    int32_t HorizontalScroll = 0;
    int32_t TopLine = 0;
    int32_t VisibleLines = 1;
    int32_t WidestLine = 0;
    bool CaretVisible = false;
    YString Text;
    int32_t SelectionStart = 0;
    int32_t SelectionEnd = -1;
    YScrollBar* VerticalBar = nullptr;
    YScrollBar* HorizontalBar = nullptr;
    int32_t MaxLength = 0x7fffffff;
    const YCharFilter::Interface* Filter;
    unsigned short ShownCharacter = 0;
    YString HintText;
    int32_t LinesToShow = 1;
    bool WrapLines = true;
    bool ReadOnly = false;
    bool MultiLine = false;
    bool CenterText = false;
    bool ClipboardCommands = true;
    std::unique_ptr<YMenu> ContextMenu;
    YButton* KeyboardButton = nullptr;
    std::unique_ptr<YKeyboardControl> Keyboard;
    YEdit* PopupEdit = nullptr;
};

// The edit in multi-line mode, taking the extra height of its layout ("multilineedit").
class YMultiLineEdit : public YEdit
{
public:
    YMultiLineEdit(YControl* parent, const YString& name, const YString& text = YString(),
                   bool withKeyboardButton = false);
};
