/*
 * Implements the link containers. Construction names the automatable definitions of links 2 to 4
 * and points EditTable rows 1 to 3 at them. The value-text callback converts between text and the
 * first target's units, and the template methods add, remove, validate and learn links. Every
 * structural change that can touch the first link refills row 0. Validation and learning replace a
 * dropped first link by copying the second into its slot.
 */
#include "modulation/targets/YParameterToEditContainer.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUnitTexts.h"
#include "foundation/threads/YLock.h"
#include "foundation/threads/YLockGuard.h"
#include "plugin/base/YAudioPlugin.h"

#include <cmath>

namespace
{
// Raises a counter for a scope, also when an exception passes.
class YDepthScope
{
public:
    // A depth above zero makes LinkValueText skip the plug-in, so a plug-in formatter that asks
    // back for this text ends in percent instead of recursing. The count is shared by all threads.
    explicit YDepthScope(std::atomic<int32_t>& depth) : Depth(depth) { ++Depth; }
    ~YDepthScope() { --Depth; }
    YDepthScope(const YDepthScope&) = delete;
    YDepthScope& operator=(const YDepthScope&) = delete;

private:
    std::atomic<int32_t>& Depth;
};

void StoreValue(YPluginParameter& definition, double value)
{
    YStoreValue(definition.AsFloat.Value, value);
    definition.AppliedValue = value;
}

// Copies a container definition into a link when it moved since the last copy.
void Mirror(const YPluginParameter& from, double& last, YPluginParameter& to)
{
    const double v = YLoadValue(from.AsFloat.Value);
    // Last values start at the definitions' defaults, so an untouched definition does not
    // overwrite a loaded link. For example, link 2 loaded with Value 0.8 keeps it until "Parameter
    // 2 Value" leaves 0.5.
    if (v - last >= 1e-20 || last - v >= 1e-20)
    {
        last = v;
        StoreValue(to, v);
    }
}
}

YParameterToEditContainerBase::YParameterToEditContainerBase()
{
    // The names of the further links' settings ("Parameter 2 MaxValue"): made once, shared by
    // every container.
    struct Names
    {
        YString Text[3][3];
        Names()
        {
            static const char* const columns[3] = {"Value", "MaxValue", "Range"};
            for (int link = 0; link < 3; ++link)
                for (int c = 0; c < 3; ++c)
                    Text[link][c] = (YStringFormatter("Parameter {0} ") << (link + 2)).GetResult() + columns[c];
        }
    };
    static const Names names;
    static const double defaults[3] = {0.5, 0.5, 1.0};
    YPluginParameter* columns[3] = {ParameterValues, ParameterMaxValues, ParameterRanges};
    for (int link = 0; link < 3; ++link)
        for (int c = 0; c < 3; ++c)
        {
            const YString& name = names.Text[link][c];
            columns[c][link].InitFloat(name, name, YString(), YString(), ValueTextPercent, 0.0, 1.0, defaults[c]);
            EditTable[link + 1][c] = &columns[c][link];
        }
}

YParameterToEditContainerBase::~YParameterToEditContainerBase()
{
    delete LearnMenu;
    LearnMenu = nullptr;
}

void YParameterToEditContainerBase::InstallValueText(YPluginParameter& definition)
{
    // The callback finds the container through this raw pointer, so the container has to outlive
    // the definition's use of it.
    definition.ValueText = LinkValueText;
    definition.ValueTextData = this;
}

int YParameterToEditContainerBase::ReadFirstTarget() const
{
    if (LinkLock == nullptr)
        return GetFirstTargetIndex();
    const bool processing = Owner != nullptr && Owner->HoldsProcessingLock();
    // A non-zero answer means the lock was not taken, and -1 then sends LinkValueText to its
    // percent fallback. YHeldLock releases the lock taken here.
    if (LinkLock->Lock(processing ? 0 : YWaitForever) != 0)
        return -1;
    YHeldLock held(*LinkLock);
    return GetFirstTargetIndex();
}

YString& YParameterToEditContainerBase::LinkValueText(YString& result, YPluginParameter& record, const YString& text)
{
    auto* container = static_cast<YParameterToEditContainerBase*>(record.ValueTextData);
    YAudioPlugin* plugin = container ? container->Owner : nullptr;
    const int target = container ? container->ReadFirstTarget() : -1;
    if (text.IsEmpty())
    {
        const double value = YLoadValue(record.AsFloat.Value);
        if (!plugin || target < 0 || container->FormatDepth > 0)
            return result = FormatPercents(value);
        YDepthScope scope(container->FormatDepth);
        return result = plugin->GetParameterValueNameFrom01(target, value);
    }
    double value;
    // Percent fallback: "25" gives 0.25.
    if (!plugin || target < 0 || container->ParseDepth > 0)
        value = text.ToDouble() * 0.01;
    else
    {
        YDepthScope scope(container->ParseDepth);
        value = plugin->ParseParameterValueName(target, text);
    }
    // Parsing writes the value into the definition itself and answers an empty text.
    StoreValue(record, value);
    result = YString();
    return result;
}

template <class T>
YParameterToEditContainer<T>::~YParameterToEditContainer()
{
    ClearParameters(false, true);
}

template <class T>
T& YParameterToEditContainer<T>::AddParameter()
{
    T* link = new T();
    link->ValueBackup = -1.0;
    Parameters.Append(link);
    InstallValueText(link->Value);
    InstallValueText(link->MaxValue);
    // Only the first link added refills row 0; later links leave it on the first.
    if (Parameters.GetCount() == 1)
        FillFirstEditRow();
    return *link;
}

template <class T>
void YParameterToEditContainer<T>::DeleteParameter(int i, bool keep, bool shrink)
{
    if (i < 0 || i >= Parameters.GetCount())
        throw YException(YString(), "Index out of range.", 0);
    if (!keep)
        delete Parameters[i];
    Parameters.RemoveAt(i, shrink);
    // Only removing position 0 changes the first link. With keep, the caller takes back ownership
    // of the removed link.
    if (i == 0)
        FillFirstEditRow();
}

template <class T>
void YParameterToEditContainer<T>::Truncate(int n, bool keep)
{
    if (Parameters.GetCount() < n)
        return;
    const int from = n < 0 ? 0 : n;
    if (!keep)
        for (int i = from; i < Parameters.GetCount(); ++i)
            delete Parameters[i];
    Parameters.SetCount(from);
    Parameters.Fit();
    FillFirstEditRow();
}

template <class T>
void YParameterToEditContainer<T>::ClearParameters(bool keep, bool freeArray)
{
    // With keep, the links go on living with whoever holds them. Either way, row 0 ends null.
    if (!keep)
        for (T* link : Parameters)
            delete link;
    Parameters.SetCount(0);
    if (freeArray)
        Parameters.Fit();
    FillFirstEditRow();
}

template <class T>
void YParameterToEditContainer<T>::FillFirstEditRow()
{
    T* first = Parameters.GetCount() ? Parameters[0] : nullptr;
    EditTable[0][EditValue] = first ? &first->Value : nullptr;
    EditTable[0][EditMaxValue] = first ? &first->MaxValue : nullptr;
    EditTable[0][EditRange] = first ? &first->Range : nullptr;
}

template <class T>
void YParameterToEditContainer<T>::InstallValueTexts()
{
    for (T* link : Parameters)
    {
        InstallValueText(link->Value);
        InstallValueText(link->MaxValue);
    }
}

template <class T>
void YParameterToEditContainer<T>::MirrorLaterLinks()
{
    const int count = Parameters.GetCount();
    // Link n reads definition slot n - 1. Links past the fourth have no definitions and are not
    // mirrored.
    for (int n = 1; n < 4 && n < count; ++n)
    {
        T& link = *Parameters[n];
        Mirror(ParameterValues[n - 1], LastValues[n - 1], link.Value);
        Mirror(ParameterMaxValues[n - 1], LastMaxValues[n - 1], link.MaxValue);
        Mirror(ParameterRanges[n - 1], LastRanges[n - 1], link.Range);
    }
}

template <class T>
void YParameterToEditContainer<T>::ValidateTargets(YAudioPlugin& plugin)
{
    int a = 0;
    // a advances only past a valid link; a deletion or a copy into position 0 re-examines the same
    // position. Example: with A gone, B valid and C gone, B is copied into slot 0 and its old slot
    // deleted, slot 0 then validates, and C is deleted.
    while (a < Parameters.GetCount())
    {
        if (Parameters[a]->Validate(plugin))
        {
            ++a;
            continue;
        }
        if (a > 0)
        {
            DeleteParameter(a, false, true);
            continue;
        }
        if (Parameters.GetCount() == 1)
        {
            Parameters[0]->ParameterEnabled = false;
            return;
        }
        Parameters[0]->CopyFrom(*Parameters[1]);
        // The value texts are installed again on the copied definitions.
        InstallValueText(Parameters[0]->Value);
        InstallValueText(Parameters[0]->MaxValue);
        DeleteParameter(1, false, true);
    }
}

template <class T>
void YParameterToEditContainer<T>::BeginLearn(bool clear)
{
    // The editor is detached before the lock is taken, and OnLinksLearned runs only after the lock
    // is released.
    DetachEditor();
    {
        YLockGuard guard(LinkLock);
        Learning = true;
        ClearLearning = clear;
        if (clear && Parameters.GetCount() > 1)
            Truncate(1);
        for (int i = 0; i < Parameters.GetCount(); ++i)
        {
            T& link = *Parameters[i];
            link.LearnedMin = link.LearnedMax = -1.0;
            link.Learned = false;
            link.Placeholder = clear && i == 0;
        }
    }
    OnLinksLearned();
}

template <class T>
void YParameterToEditContainer<T>::EndLearn()
{
    {
        YLockGuard guard(LinkLock);
        Learning = false;
        ClearLearning = false;
        // A placeholder stays only with a learned range; another link also when it was never
        // touched or its values differ.
        const auto keeps = [](const T& link)
        {
            // A range needs LearnedMax above LearnedMin by more than 1e-20.
            const bool range = link.LearnedMin < link.LearnedMax - 1e-20;
            if (link.Placeholder)
                return range;
            // An untouched link (LearnedMin still -1) stays. A touched one needs a range or
            // distinct Value and MaxValue, so min = max = Value = MaxValue = 0.4 is removed.
            return link.LearnedMin < -0.5 || range ||
                   std::fabs(YLoadValue(link.Value.AsFloat.Value) - YLoadValue(link.MaxValue.AsFloat.Value)) >= 1e-20;
        };
        // Runs backwards, so a deletion shifts no position still to be visited. Position 0 comes
        // last because it is replaced rather than removed.
        for (int i = Parameters.GetCount() - 1; i >= 1; --i)
            if (!keeps(*Parameters[i]))
                DeleteParameter(i, false, true);
        if (Parameters.GetCount() > 0 && !keeps(*Parameters[0]))
        {
            if (Parameters.GetCount() == 1)
                Parameters[0]->ParameterEnabled = false;
            else
            {
                // The second link passed keeps above, so the replacement stays.
                Parameters[0]->CopyFrom(*Parameters[1]);
                InstallValueText(Parameters[0]->Value);
                InstallValueText(Parameters[0]->MaxValue);
                DeleteParameter(1, false, true);
            }
        }
        for (T* link : Parameters)
            link->Placeholder = false;
    }
    OnLinksLearned();
}

// The two link types are compiled here; the header's extern declarations keep other files from
// instantiating them.
template class YParameterToEditContainer<YLFOParameter>;
template class YParameterToEditContainer<YMultiParameterParameter>;
