/*
 * Fills a tree list window with the plug-in's parameter identifiers and lets the user pick one;
 * each entry keeps its parameter index as its value, so the chosen value comes back as an index.
 * LetUserSelectParameter passes the window to Ask together with a wrapper around the handler.
 */
#include "editor/parameters/YParameterSelector.h"

#include "foundation/core/YException.h"
#include "foundation/text/YTextSearcher.h"
#include "gui/lists/YStringListBoxWithTree.h"
#include "plugin/base/YAudioPlugin.h"

std::unique_ptr<YStringListBoxWithTreeWindow> YParameterSelector::Build(YAudioPlugin& plugin, int current)
{
    auto selector = std::make_unique<YStringListBoxWithTreeWindow>(
        "ParameterSelector", YTranslateMessage("Select parameter"), YTranslateMessage("Global"));
    const YTextSearcher reserved("Reserved ", false);
    const int count = plugin.GetParameterCount();
    for (int i = 0; i < count; ++i)
    {
        const YString id = plugin.GetParameterID(i);
        // Find answers a negative number when the identifier does not contain the searched text;
        // identifiers that do contain it get no entry.
        if (reserved.Find(id) < 0)
            selector->AddEntry(id, Separator, i);
    }
    // An index that no entry has opens the chooser without a selection.
    try
    {
        selector->SetSelectedByValue(current);
    }
    catch (const YException&)
    {
    }
    return selector;
}

void YParameterSelector::LetUserSelectParameter(YAudioPlugin& plugin, YControl* owner, int current,
                                                std::function<void(int chosen)> chosen)
{
    try
    {
        YStringListBoxWithTreeWindow::Ask(Build(plugin, current), owner,
                                          [chosen = std::move(chosen)](int64_t value)
                                          {
                                              // An empty handler is skipped, so no call is made on
                                              // it.
                                              if (chosen)
                                                  chosen(int(value));
                                          });
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Failures other than YException are reported with the function's name; a YException is
        // dropped without a message.
        ReportSystemException(MakeSystemExceptionText("LetUserSelectParameter"));
    }
}
