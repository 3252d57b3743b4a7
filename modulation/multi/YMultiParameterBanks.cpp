// The bank operations of a multiparameter that its editor offers, the end of learning, and the
// editor the multiparameter keeps.
#include "foundation/threads/YLockGuard.h"
#include "modulation/multi/YMultiParameter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Carries out the editor's side of a multiparameter: opening or toggling its settings window
// through a process-wide maker, ending learning by dropping links, moving settings between places
// in the plug-in's list, and rearranging the bank tables. Every bank operation except SelectBank
// and ComputeBankLevels works on each link's Banks array under MultiParameterLock, so an
// audio-thread step never sees a table half rearranged. Reorder goes through XML: every
// multiparameter stores itself, then each loads aside from its new place, then the editors are
// told. The control handlers take the plug-in's processing lock around the change and report Value
// to the host only after that lock is released.
YMultiParameterEditorMaker YMultiParameter::EditorMaker = nullptr;

void YMultiParameter::SetEditorMaker(YMultiParameterEditorMaker maker)
{
    EditorMaker = maker;
}

void YMultiParameter::DetachEditor()
{
    Editor.reset();
}

bool YMultiParameter::OpenEditor(int index, bool toggle)
{
    if (SettingsLocked)
        return false;
    // Learning is checked before the toggle, so a click during learning only ends it and never
    // shows or hides a window.
    if (Learning)
    {
        ClearLearnedTargets();
        return false;
    }
    if (Editor && Editor->IsEditorShown() && toggle)
    {
        Editor->HideEditor();
        return false;
    }
    if (!Editor)
    {
        // Without a maker or an owning plug-in nothing can be built; once built, the window is
        // reused on later openings.
        if (EditorMaker == nullptr || Owner == nullptr)
            return false;
        Editor.reset(EditorMaker(*Owner, *this, index));
    }
    Editor->ShowEditor();
    return true;
}

bool YMultiParameter::IsLearnedTargetValid(const YMultiParameterParameter& link)
{
    const double low = link.LearnedMin, high = link.LearnedMax;
    // For example, a learned range of 0.2..0.7 keeps the link; 0.4..0.4 falls through to comparing
    // Value with MaxValue, and the link is kept only when they differ.
    if (low < -0.5 || low < high - 1e-20)
        return true;
    const double difference = std::fabs(YLoadValue(link.Value.AsFloat.Value) - YLoadValue(link.MaxValue.AsFloat.Value));
    return !(difference < 1e-20);
}

void YMultiParameter::ClearLearnedTargets()
{
    {
        YLockGuard guard(MultiParameterLock);
        Learning = false;
        int i = 0;
        // The index advances only past a kept link. DeleteParameter shifts the next link into
        // place i, and a replaced first link is checked again with the settings it copied. A lone
        // invalid link is disabled rather than deleted, so one link object always remains.
        while (i < GetCount())
        {
            if (IsLearnedTargetValid(*Parameters[i]))
                ++i;
            else if (i > 0)
                DeleteParameter(i);
            else if (GetCount() == 1)
            {
                Parameters[0]->ParameterEnabled = false;
                break;
            }
            else
            {
                // The first link object stays: the host's adapters edit its definitions.
                Parameters[0]->CopyFrom(*Parameters[1]);
                InstallValueText(Parameters[0]->Value);
                InstallValueText(Parameters[0]->MaxValue);
                DeleteParameter(1);
            }
        }
        // Links may have shifted places, so the definitions of links 2 to 4 are brought back in
        // line with them.
        SyncLinkDefinitions();
    }
}

void YMultiParameter::Reorder(YMultiParameter* const* list, int count, int from, int to)
{
    if (count <= 0 || from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    std::vector<std::unique_ptr<YXmlItem>> elements;
    for (int i = 0; i < count; ++i)
    {
        elements.push_back(std::make_unique<YXmlItem>(YString("MultiParameter")));
        YXMLStoreContext store{true, elements.back().get()};
        list[i]->Store(store);
    }
    // For example, with count 4, from 1 and to 3, the order becomes [0,2,3,1]. List place 1 then
    // loads element 2, and place 3 loads element 1.
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        order.push_back(i);
    const int moved = order[size_t(from)];
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, moved);
    // All stores finish before any load, so every element holds the settings from before the move.
    for (int i = 0; i < count; ++i)
        list[i]->LoadAside(*elements[size_t(order[size_t(i)])]);
    for (int i = 0; i < count; ++i)
        if (list[i]->Editor)
            list[i]->Editor->OnSettingsLoaded();
}

// ---- The plug-in editor's controls ----

YString YMultiParameter::GetCaptionText(int index) const
{
    if (Learning)
        return YString("REC");
    if (!Name.IsEmpty())
        return Name;
    // For example, index 0 gives "M 1".
    return YString("M ") + YString::FromInteger(index + 1);
}

void YMultiParameter::PressFromControl()
{
    if (Owner != nullptr)
    {
        // The guard ends before the automation send, so the host is told without the processing
        // lock held.
        YAudioPlugin::ProcessingGuard processing(*Owner);
        Press();
    }
    else
        Press();
    if (ValueAdapter)
        ValueAdapter->SendAllAutomation();
}

void YMultiParameter::ApplyFromControl()
{
    if (Owner != nullptr)
    {
        YAudioPlugin::ProcessingGuard processing(*Owner);
        ApplyValue(false);
    }
    else
        ApplyValue(false);
    if (ValueAdapter)
        ValueAdapter->SendAllAutomation();
}

bool YMultiParameter::IsSwitchShownOn() const
{
    // While moving, the direction shows where the switch heads; at rest, a position of 0.5 or more
    // counts as on.
    return YLoadValue(Mode) == MultiParameterSwitch && (Moving ? Direction > 0.0 : Position >= 0.5);
}

// ---- Banks ----

void YMultiParameter::StoreBank(int n)
{
    if (Owner == nullptr || n < 0 || n >= YMultiParameterParameter::BankCapacity)
        return;
    YLockGuard guard(MultiParameterLock);
    for (YMultiParameterParameter* link : Parameters)
        if (link->index >= 0)
            link->Banks[n] = double(float(Owner->GetParameter(link->index)));
}

void YMultiParameter::SortBanks(int t, bool descending)
{
    YLockGuard guard(MultiParameterLock);
    const int count = GetBankCount();
    const int links = GetCount();
    if (t < 0 || t >= links)
        return;
    std::vector<int> order(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // stable_sort keeps banks with equal keys in their old order. For example, keys [0.5, 0.2,
    // 0.8] sorted rising give the order [1,0,2].
    const double* keys = Parameters[t]->Banks;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b)
                     {
                         const double ka = descending ? -keys[a] : keys[a];
                         const double kb = descending ? -keys[b] : keys[b];
                         return ka < kb - 1e-20;
                     });
    // The copy buffer is needed because writing in place would overwrite banks that later
    // positions still read.
    std::vector<double> copy(static_cast<size_t>(count));
    for (YMultiParameterParameter* link : Parameters)
    {
        for (int i = 0; i < count; ++i)
            copy[size_t(i)] = link->Banks[order[size_t(i)]];
        std::copy(copy.begin(), copy.end(), link->Banks);
    }
}

void YMultiParameter::ReverseBanks()
{
    YLockGuard guard(MultiParameterLock);
    const int count = GetBankCount();
    for (YMultiParameterParameter* link : Parameters)
        std::reverse(link->Banks, link->Banks + count);
}

void YMultiParameter::MoveBankValue(double* values, int from, int to)
{
    // The clamp is to the whole table, not to the bank count. For example, from 1 to 3 turns
    // [a,b,c,d] into [a,c,d,b], and from 3 to 1 turns it into [a,d,b,c].
    const int last = YMultiParameterParameter::BankCapacity - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    if (from < to)
        std::rotate(values + from, values + from + 1, values + to + 1);
    else if (to < from)
        std::rotate(values + to, values + from, values + from + 1);
}

void YMultiParameter::MoveBank(int from, int to)
{
    YLockGuard guard(MultiParameterLock);
    for (YMultiParameterParameter* link : Parameters)
        MoveBankValue(link->Banks, from, to);
}

void YMultiParameter::SelectBank(int n)
{
    const int count = GetBankCount();
    // For example, 4 banks and n = 2 give 2/3.
    YStoreValue(Value.AsFloat.Value, std::clamp(double(n) / double(count - 1), 0.0, 1.0));
    ApplyValue(false);
}

void YMultiParameter::ComputeBankLevels(int bankCount, double value, int* levels)
{
    // For example, with 4 banks and value 0.5: p = 1.5, k = 1 and d = 128, so bank 1 gets 127 and
    // bank 2 gets 128. Value 1 gives p = 3, so bank 3 gets 255 and nothing else is written.
    const double p = (bankCount - 1) * std::clamp(value, 0.0, 1.0);
    const int k = std::min(int(p), bankCount - 1);
    const int d = int(std::floor((p - k) * 255.0 + 0.5));
    for (int i = 0; i < bankCount; ++i)
        levels[i] = 0;
    levels[k] = 255 - d;
    if (k + 1 < bankCount)
        levels[k + 1] = d;
}
