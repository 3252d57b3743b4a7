// YEditTextDialog: asks the user for a text: a one-line name (mode 0), a multi-line text (mode 1)
// or a name with a multi-line information text (mode 2). A plain prompt text becomes the editor's
// small caption; any other prompt stands above the editors. The modal functions build it on their
// stack, run it and copy the texts back only when "Ok" ended the run. The on-screen keyboard
// below the editor types into it.
#pragma once

#include "gui/standard/YEnterText.h"

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <functional>
#include <memory>

class YButton;
class YContainer;
class YEdit;
class YStatic;
namespace YCharFilter
{
class Interface;
}

class YEditTextDialog : public YControl
{
public:
    enum Mode : int
    {
        OneLine = 0,
        MultiLine = 1,
        NameWithInformation = 2,
    };

    // An empty title leaves the window without a caption bar.
    YEditTextDialog(YControl* parent, const YContent& prompt, const YString& text, bool withCancel,
                    const YString& title, const YCharFilter::Interface* filter, bool password, int mode);

    YEdit* GetEditor() const { return Editor; }
    // The information editor of mode 2, else null.
    YEdit* GetInformationEditor() const { return Information; }
    YStatic* GetPromptControl() const { return Prompt; }
    YButton* GetOkButton() const { return Ok; }
    YButton* GetCancelButton() const { return Cancel; }
    // The empty area where a caller adds controls of its own.
    YContainer* GetContainer() const { return Container; }
    // A run without modal loop: "Ok" hands the editor's text to the handler and closes the window.
    void SetTextHandler(std::function<void(const YString&)> handler);

private:
    void OnModelessOk(YOnClickParams* params);

    std::function<void(const YString&)> TextHandler;
    YStatic* Prompt = nullptr;
    YButton* Ok = nullptr;
    YButton* Cancel = nullptr;
    YContainer* Container = nullptr;
    YEdit* Editor = nullptr;
    YEdit* Information = nullptr;
};

// Mode 0, run with the parent as owner; on "Ok" the text receives the entry. True for "Ok".
// Installed as EnterText's prompter (gui/standard/YEnterText.h) with the other dialogs.
bool EnterTextInDialog(const YContent& prompt, YString& text, bool withCancel, YControl* parent, const YString& title,
                       const YCharFilter::Interface* filter = nullptr, bool password = false);
// Mode 1, run with the current owner; as EnterText.
bool EnterMultiLineText(const YContent& prompt, YString& text, bool withCancel, YControl* parent, const YString& title,
                        const YCharFilter::Interface* filter = nullptr, bool password = false);
// Mode 2: the information editor shows the information caption and text; on "Ok" both texts are
// copied back.
bool EnterTextWithInformation(const YContent& prompt, YString& name, const YString& informationCaption,
                              YString& information, bool withCancel, YControl* parent, const YString& title,
                              const YCharFilter::Interface* filter = nullptr, bool password = false);
// The three modes without a modal loop: the dialog shows over the parent, kept until it closes,
// and the call returns at once (a host's loop goes on); "Ok" hands the texts to the handler,
// "Cancel", Escape, closing or the parent going first never call it.
void AskTextInDialog(const YContent& prompt, const YString& text, bool withCancel, YControl* parent,
                     const YString& title, const YCharFilter::Interface* filter, bool password,
                     std::function<void(const YString& text)> entered);
void AskMultiLineText(const YContent& prompt, const YString& text, bool withCancel, YControl* parent,
                      const YString& title, const YCharFilter::Interface* filter, bool password,
                      std::function<void(const YString& text)> entered);
void AskTextWithInformation(const YContent& prompt, const YString& name, const YString& informationCaption,
                            const YString& information, bool withCancel, YControl* parent, const YString& title,
                            const YCharFilter::Interface* filter, bool password,
                            std::function<void(const YString& name, const YString& information)> entered);
// Modes 0 and 1 without a modal loop: the dialog is shown over the parent at once and returned to
// the caller, who owns it; "Ok" calls the handler with the text and closes it, "Cancel", Escape
// or closing never call it.
std::unique_ptr<YEditTextDialog> EnterTextModeless(const YContent& prompt, const YString& text, bool withCancel,
                                                   YControl* parent, const YString& title,
                                                   const YCharFilter::Interface* filter,
                                                   std::function<void(const YString&)> handler, bool password = false);
std::unique_ptr<YEditTextDialog> EnterMultiLineTextModeless(const YContent& prompt, const YString& text,
                                                            bool withCancel, YControl* parent, const YString& title,
                                                            const YCharFilter::Interface* filter,
                                                            std::function<void(const YString&)> handler,
                                                            bool password = false);
