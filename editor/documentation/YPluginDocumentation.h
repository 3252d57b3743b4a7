// The developer's screenshot and documentation run of the plug-in's editor: pictures of the editor
// in a series of styles (YKestrane00.png, YKestrane01.png, ... in a folder) and the documentation
// pages of the editor and of the windows that the opener table can open, with their pictures.
// YPluginDocumentationTimer runs both once, a minute after the editor was built, when the GUI
// settings ask for it ("Doc" with "GenerateScreenshots" or "GenerateDocumentation"); a mutex file
// keeps the plug-ins of one machine from running at the same time. Main thread only.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"
#include "foundation/time/YTimer.h"

#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;
class YXmlItem;

namespace YPluginDocumentation
{
// The editor mode a style is shown in: "Buttons" for Minimalistic and Woody, "Sliders" for
// Levitation and Marbler, "Knobs" for the others (names compared ignoring case).
YString EditorModeOfStyle(const YString& style);
// The style document of one picture ("RandomStyle": style, colour scheme 3, default colours).
void MakeStyleDocument(const YString& style, YXmlItem& document);
// The order of the short set: "Vintage" to the front; on an odd draw "Ironic", on a further odd
// draw "Futuristic"; then "Ozone" (a missing name changes nothing). Draws from the shared
// generator.
void OrderShortSet(YStringList& styles);
// Shows the editor in each style in turn, twice when the plug-in offers an edit mode (the edit
// mode alternating over the whole series from the plug-in's current one), and saves the pictures
// as <folder>/YKestraneNN.png behind a "Saving screenshots" progress window that runs no modal
// loop. The style settings and the edit mode are put back afterwards. Returns the files written,
// in order.
std::vector<YString> TakeScreenshots(YAudioEffectPluginToAudioPluginAdapter& plugin, const YStringList& styles,
                                     const YString& folder);
// Writes the editor's page ("index.htm" with "images") into the folder and a page of each window
// the opener table opens into a sub-folder named after the window. Returns the pages written.
std::vector<YString> WriteDocumentation(YAudioEffectPluginToAudioPluginAdapter& plugin, const YString& folder);
} // namespace YPluginDocumentation

class YPluginDocumentationTimer : public YTimer
{
public:
    static constexpr int FirstDelayMs = 60000;
    static constexpr int MutexRetryMs = 5000;

    explicit YPluginDocumentationTimer(YAudioEffectPluginToAudioPluginAdapter& plugin);
    ~YPluginDocumentationTimer() override;

    // Starts the run once, when the GUI settings ask for screenshots or documentation.
    void Start();
    void OnTimer() override;

    bool IsStarted() const { return Started; }
    bool IsFinished() const { return Finished; }
    // "!MUTEX.txt" in the maker's user data folder; the screenshots' and the pages' folders.
    static YString GetMutexPath();
    static YString GetScreenshotFolder();
    static YString GetDocumentationFolder();

private:
    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    bool Started = false;
    bool HoldingMutex = false;
    bool Finished = false;
};
