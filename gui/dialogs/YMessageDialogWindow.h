// YMessageDialogWindow: the window of every short modal message: an image at the left, the
// message filling the rest and a row of up to eight buttons along the bottom. The caller sets the
// buttons' contents and results and shows it. The free functions build the information, question,
// error and yes/no boxes on it: the messages and the Ask forms show over their owner without a
// modal loop and return at once (a host's loop goes on), the answer reaching a handler later.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <functional>

class YButton;
class YLayoutBottom;
class YStatic;

class YMessageDialogWindow : public YControl
{
public:
    static constexpr int MaximalButtonCount = 8;

    // count buttons (1..8) named "Button0".., each with an empty content and result ok; the one at
    // defaultIndex (when it names a button) becomes the default button and takes the focus.
    YMessageDialogWindow(YControl* parent, const YString& title, const YContent& message, const YContent& image,
                         int count, int defaultIndex);

    int GetButtonCount() const { return Count; }
    // The button of the slot, or null.
    YButton* GetButton(int index) const;
    // Sets a button's content (and result).
    void SetButton(int index, const YContent& content, YModalValue result);
    YStatic* GetMessageControl() const { return Message; }
    YStatic* GetImageControl() const { return Image; }
    YLayoutBottom* GetExtraBottomLayout() const { return ExtraBottom; }

private:
    YStatic* Message = nullptr;
    YStatic* Image = nullptr;
    YButton* Buttons[MaximalButtonCount] = {};
    int Count = 0;
    YLayoutBottom* ExtraBottom = nullptr;
};

// A content of a text passed through the translation with a standard icon before it.
YContent YMakeButtonContent(const YString& text, YStdIcon icon);

// The information box: one button showing only the "ok" icon. An empty title is "Information".
// Returns at once.
void ShowInformationDialog(const YContent& message, YControl* parent, const YString& title);
// The question box with Yes (3), No (4) and Cancel (2); closing it any other way answers 2. The
// default answer 0 focuses No, 1 Yes, 2 Cancel. An empty title is "Question".
unsigned ShowQuestionDialog(const YContent& message, YControl* parent, unsigned defaultAnswer, const YString& title);
// The question box without a loop: the answer (3, 4 or 2) reaches the handler once it closes,
// unless its owner went first.
void AskQuestionDialog(const YContent& message, YControl* parent, unsigned defaultAnswer, const YString& title,
                       std::function<void(unsigned answer)> answer);
// The error box of the framework: one "Close" button, the image "exclamation". Returns at once.
void ShowMessageBoxError(const YContent& message, YControl* parent, const YString& title);
// The yes/no box of the framework: Escape does not close it; true exactly for yes.
bool ShowMessageBoxYesNo(const YContent& message, YControl* parent, bool yesIsDefault, const YString& title);
// The yes/no box without a loop: the answer reaches the handler once it closes, unless its owner
// went first.
void AskMessageBoxYesNo(const YContent& message, YControl* parent, bool yesIsDefault, const YString& title,
                        std::function<void(bool yes)> answer);
// A message text as the boxes take it: single-line flags, which the box turns into wrapping text.
YContent YMessageContent(const YString& text);
