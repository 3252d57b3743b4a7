// The chooser of one of the plug-in's automatable parameters, for the targets of controllers,
// multiparameters and modulators: a window whose tree groups the parameters by the parts of
// their identifiers (" - " between group, sub-group and name). Identifiers that contain
// "Reserved " (any letter case) are left out. Main thread only.
#pragma once

#include <functional>
#include <memory>

class YAudioPlugin;
class YControl;
class YStringListBoxWithTreeWindow;

namespace YParameterSelector
{
// The separator of the parts of an identifier.
constexpr const char* Separator = " - ";
// The chooser over the plug-in's parameters with the current one selected (none when it lists no
// entry of that index), not shown.
std::unique_ptr<YStringListBoxWithTreeWindow> Build(YAudioPlugin& plugin, int current);
// Shows the chooser over the owner without a modal loop and returns at once; after Ok the handler
// gets the chosen index. Cancel, closing or the owner going first never call it.
void LetUserSelectParameter(YAudioPlugin& plugin, YControl* owner, int current, std::function<void(int chosen)> chosen);
} // namespace YParameterSelector
