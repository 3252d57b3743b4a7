/*
 * Keeps the two installable prompts in process-wide atomics, so installing and reading them need
 * no lock. Ask uses the blocking prompt when one is installed and otherwise names the preset
 * itself.
 */
#include "presets/managers/YPresetNamePrompt.h"

#include "streams/xml/YXmlItem.h"

#include <atomic>

namespace
{
std::atomic<YPresetNamePrompt::Function> InstalledPrompt{nullptr};
}

void YPresetNamePrompt::Install(Function prompt)
{
    InstalledPrompt.store(prompt);
}

bool YPresetNamePrompt::IsInstalled()
{
    return InstalledPrompt.load() != nullptr;
}

bool YPresetNamePrompt::Ask(YXmlItem& preset, int presetCount, YControl* parent)
{
    if (Function prompt = InstalledPrompt.load())
        return prompt(preset, presetCount, parent);
    // Only a missing or empty name is replaced; with presetCount 4 the preset becomes "Preset 5".
    if (preset.GetAttributeWithDefault("name", YString()).IsEmpty())
        preset.SetAttribute("name", "Preset " + YString::FromInteger(presetCount + 1));
    return true;
}

namespace
{
std::atomic<YPresetNamePrompt::Asker> InstalledAsker{nullptr};
}

void YPresetNamePrompt::InstallAsker(Asker asker)
{
    InstalledAsker.store(asker);
}

YPresetNamePrompt::Asker YPresetNamePrompt::GetAsker()
{
    return InstalledAsker.load();
}
