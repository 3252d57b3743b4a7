// The owner of a modulator's or a multiparameter's target links. It keeps the links in order
// (the first one always exists once the owner is built), exposes the range values of links 2 to 4
// as definitions the host can automate and mirrors them into the links before each evaluation,
// gives the links' Value and MaxValue the units of the first link's target, and drops targets
// that vanished from the plug-in's parameter list. The owner guards every structural change with
// its own lock (LFOLock, MultiParameterLock), which the audio thread takes after the processing
// lock.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/events/YEventTarget.h"
#include "modulation/targets/YLFOParameter.h"
#include "modulation/targets/YModulationRange.h"
#include "modulation/targets/YMultiParameterParameter.h"

#include <atomic>
#include <cstdint>

class YAudioPlugin;
class YLock;

// What every container shares, whatever its link type: the owner, the link definitions of links 2
// to 4, the learn state and the value texts of the links.
class YParameterToEditContainerBase : public YEventTarget
{
public:
    // Rows of EditTable.
    static constexpr int EditRows = 4;
    // The most links one owner holds: more rows than the editor's target list is meant to scroll
    // through, and few enough that the audio thread writes them all in every sub-block (at least
    // MinModulationBlockSize frames) at a small part of its time. A load keeps the first ones;
    // learning adds no more.
    static constexpr int MaxLinks = 128;
    enum Column
    {
        EditValue = 0,
        EditMaxValue = 1,
        EditRange = 2,
    };

    YParameterToEditContainerBase();
    ~YParameterToEditContainerBase() override;

    // Clears the editor references of the owner (the modulator's editor controls); learning
    // begins with it.
    virtual void DetachEditor() {}
    // After learning changed the links (the owner's lock released): the owner brings what it
    // derives from them up to date.
    virtual void OnLinksLearned() {}
    // Starts learning the targets (main thread): every link forgets what it learned; with clear
    // only the first link stays, kept at the end only when its target moved over a range.
    virtual void BeginLearn(bool clear) = 0;
    // Ends learning (main thread): links that learned no range are removed, untouched ones stay;
    // a first link that goes is replaced by the second, or stays disabled when it is the only one.
    virtual void EndLearn() = 0;
    // The owner's own menu entries and their commands (the multiparameter's settings menu).
    virtual void FillMenu(YObject*) {}
    virtual void OnMenuCommand(int) {}

    // The number of links and the host index of the first one (-1 without links).
    virtual int GetLinkCount() const = 0;
    virtual int GetFirstTargetIndex() const = 0;

    // The value text of a link's Value and MaxValue: the first link's target reads the value in
    // its own units. Installed by the owner; ValueTextData holds the container. The target is read
    // under LinkLock; a thread that holds the plug-in's processing lock (the audio thread) only
    // tries it and, when it is busy, answers the value in percent.
    static YString& LinkValueText(YString& result, YPluginParameter& record, const YString& text);
    void InstallValueText(YPluginParameter& definition);
    // The first link's target as the value texts read it (see LinkValueText); -1 when there is
    // none or the lock is busy.
    int ReadFirstTarget() const;

    // The definitions of links 2, 3 and 4 ("Parameter 2 Value" ...); index 0 is link 2.
    YPluginParameter ParameterValues[3], ParameterMaxValues[3], ParameterRanges[3];
    double LastValues[3] = {0.5, 0.5, 0.5};
    double LastMaxValues[3] = {0.5, 0.5, 0.5};
    double LastRanges[3] = {1.0, 1.0, 1.0};
    // Per link 1 to 4: the definitions the automation and the editor edit {Value, MaxValue, Range}.
    // Row 0 points into the first link (filled by the owner); rows 1 to 3 at the definitions above.
    YPluginParameter* EditTable[EditRows][3] = {};
    // The plug-in that holds the owner (set right after the owner is created).
    YAudioPlugin* Owner = nullptr;
    // The owner's lock of the link list (LFOLock, MultiParameterLock), set by the owner: the value
    // texts read the first link's target under it. Null: the list is not shared between threads.
    YLock* LinkLock = nullptr;
    // The owner is learning its targets; a learning owner is not evaluated.
    bool Learning = false;
    // Learning began with "Clear & Learn".
    bool ClearLearning = false;
    // Re-entry counters of the link value texts; atomic, as the host's threads and the main thread
    // may make texts at the same time.
    std::atomic<int32_t> FormatDepth{0}, ParseDepth{0};
    // The owner's "Learn" menu, built by the editor; owned.
    YObject* LearnMenu = nullptr;
};

template <class T>
class YParameterToEditContainer : public YParameterToEditContainerBase
{
public:
    YParameterToEditContainer() = default;
    ~YParameterToEditContainer() override;

    int GetCount() const { return Parameters.GetCount(); }
    T& operator[](int i) { return *Parameters[i]; }
    const T& operator[](int i) const { return *Parameters[i]; }
    int GetLinkCount() const override { return Parameters.GetCount(); }
    int GetFirstTargetIndex() const override { return Parameters.GetCount() ? Parameters[0]->index : -1; }

    // Appends a new link (ValueBackup -1) and answers it.
    T& AddParameter();
    // Removes link i: "Index out of range." for a bad position, the list unchanged. keep: the link
    // is only taken out, not destroyed; shrink: the capacity is fitted to the count.
    void DeleteParameter(int i, bool keep = false, bool shrink = false);
    // Keeps the first max(n, 0) links; nothing when there are fewer than n.
    void Truncate(int n, bool keep = false);
    void ClearParameters(bool keep = false, bool freeArray = false);

    void BeginLearn(bool clear) override;
    void EndLearn() override;

    // Points row 0 of EditTable at the first link's definitions.
    void FillFirstEditRow();
    // Installs the value texts on every link's Value and MaxValue.
    void InstallValueTexts();
    // Copies the definitions of links 2 to 4 into the links when they changed (owner's lock held;
    // audio thread: allocates nothing). Inline: every evaluation asks, and one link has none.
    void MirrorLinkDefinitions()
    {
        if (Parameters.GetCount() > 1)
            MirrorLaterLinks();
    }
    // Drops the links whose targets are gone; a first link that is gone is replaced by the
    // second, and a lone first link stays but becomes inactive. The owner holds its lock.
    void ValidateTargets(YAudioPlugin& plugin);
    // The modulation x through link i: its curve, then the range of the link (or of the first
    // link when it takes the first range). Audio thread; allocates nothing. Inline: every target
    // write of a sub-block runs it.
    double MapLink(int i, double x)
    {
        T& link = *Parameters[i];
        x = link.ApplyShape(x);
        const T& range = (i > 0 && link.UseFirstRange) ? *Parameters[0] : link;
        return ApplyModulationRange(YLoadValue(range.Value.AsFloat.Value), YLoadValue(range.MaxValue.AsFloat.Value),
                                    YLoadValue(range.Range.AsFloat.Value), range.FullRange, link.Invert, x);
    }

    YPointerList<T> Parameters; // owned

private:
    void MirrorLaterLinks();
};

extern template class YParameterToEditContainer<YLFOParameter>;
extern template class YParameterToEditContainer<YMultiParameterParameter>;
