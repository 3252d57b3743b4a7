// The developer's screenshot and documentation run of the plug-in's editor: pictures of the editor
// in a series of styles (YKestrane00.png, YKestrane01.png, ... in a folder) and the documentation
// pages of the editor and of the windows that the opener table can open, with their pictures.
// YPluginDocumentationTimer runs both once, a minute after the editor was built, when the GUI
// settings ask for it ("Doc" with "GenerateScreenshots" or "GenerateDocumentation"): it applies
// one style document every four seconds, takes the editor's picture at the next tick and saves
// the pictures at the end; a mutex file keeps the plug-ins of one machine from running at the
// same time. Main thread only.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"
#include "foundation/time/YTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YBitmap;
class YControl;
class YProgressWindow;
class YXmlItem;

namespace YPluginDocumentation
{
// The editor mode a style is shown in: "Buttons" for Minimalistic and Woody, "Sliders" for
// Levitation and Marbler, "Knobs" for the others (names compared ignoring case).
YString EditorModeOfStyle(const YString& style);
// The style document of one picture of the short set ("RandomStyle": style, colour scheme 3,
// default colours, no resizing, the style's editor mode).
void MakeStyleDocument(const YString& style, YXmlItem& document);
// The order of the short set: "Vintage" to the front; on an odd draw "Ironic", on a further odd
// draw "Futuristic"; then "Ozone" (a missing name changes nothing). Draws from the shared
// generator.
void OrderShortSet(YStringList& styles);
// The short set's documents for styles in the given order: one per style, two when the plug-in
// offers an edit mode; "EditMode" alternates over the whole list from the current flag.
std::vector<std::unique_ptr<YXmlItem>> MakeShortSet(const YStringList& styles, bool offersEditMode, bool editMode);
// The full set: with an edit mode first one document per style in edit mode 0 with a drawn colour
// scheme and editor mode; then per style one document per editor mode with a drawn colour scheme
// and, for sliders and buttons, a drawn enlargement ("1.0", "1.2" or "1.4").
std::vector<std::unique_ptr<YXmlItem>> MakeFullSet(const YStringList& styles, bool offersEditMode);
// The order the full set's pictures are saved in: the first and the last swapped, then n drawn
// swaps that leave the first in place. A permutation of 0..count-1.
std::vector<int> ShuffledOrder(int count);
// Writes the editor's page ("index.htm" with "images") into the folder and a page of each window
// the opener table opens into a sub-folder named after the window. Returns the pages written.
std::vector<YString> WriteDocumentation(YAudioEffectPluginToAudioPluginAdapter& plugin, const YString& folder);
} // namespace YPluginDocumentation

class YPluginDocumentationTimer : public YTimer
{
public:
    static constexpr int FirstDelayMs = 60000;
    static constexpr int MutexRetryMs = 5000;
    static constexpr int StepMs = 4000;
    // A mutex file older than this (in seconds) is left from a run that cannot be going on.
    static constexpr int StaleMutexSeconds = 3600;

    explicit YPluginDocumentationTimer(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YPluginDocumentationTimer() override;

    // The full set instead of the short one, and the extra step that restores the user's style;
    // read from the GUI settings ("ScreenshotsFullSet", "ScreenshotsResetStep") by Start.
    void SetShortSet(bool shortSet) { ShortSet = shortSet; }
    void SetIncludeResetStep(bool include) { IncludeResetStep = include; }
    // Starts the run once, when the GUI settings ask for screenshots or documentation: the style
    // documents are made now, the first tick comes after a minute.
    void Start();
    void OnTimer() override;
    // Applies the document at the current step, or restores the user's style past the last.
    void ApplyStep();

    bool IsStarted() const { return Started; }
    bool IsFinished() const { return Finished; }
    int GetStep() const { return Step; }
    int GetDocumentCount() const { return int(Documents.size()); }
    const YXmlItem& GetDocument(int index) const { return *Documents[size_t(index)]; }
    int GetPictureCount() const { return int(Pictures.size()); }
    // The files the last run saved, in order.
    const std::vector<YString>& GetWrittenFiles() const { return Written; }
    // Called after each saved file with the progress window (for tests).
    std::function<void(const YProgressWindow&)> OnSaveProgress;

    // "!MUTEX.txt" in the maker's user data folder, holding the process of the run that made it;
    // the screenshots' and the pages' folders.
    static YString GetMutexPath();
    static YString GetScreenshotFolder();
    static YString GetDocumentationFolder();

private:
    // Takes the editor's picture into the list; a YException without an editor or a picture.
    void CapturePicture();
    void SavePictures();
    // Creates the mutex file, taking over (removing, whatever it is) one left by a run that
    // cannot be going on: no regular file, older than StaleMutexSeconds or ahead of the clock,
    // naming no process or one that is gone. False, with the reason in WaitReason, while another
    // run holds it or it cannot be removed or made.
    bool TakeMutex();
    void ReleaseMutex();

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    bool Started = false;
    bool IncludeResetStep = false;
    bool ShortSet = true;
    bool HoldingMutex = false;
    // Why the run waits for the mutex file, the ticks that found it so and what was told.
    YString WaitReason;
    int MutexWaits = 0;
    YString ToldWaitReason;
    bool Finished = false;
    YString SettingsPath;
    bool RememberedEditMode = false;
    int32_t Step = -1;
    std::vector<std::unique_ptr<YXmlItem>> Documents;
    std::vector<std::unique_ptr<YBitmap>> Pictures;
    std::vector<YString> Written;
};
