// The plug-in's edits as a VST 2.4 host hears them: every report of a value is part of an edit
// gesture (audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit): the gesture the editor
// opened for the parameter, or one of its own. While the editor shows, the reports made on the
// library's message thread (where the editor's input is handled) wait here for the thread the
// host calls the editor on, which delivers them in order with its next editor call (idle, close);
// the rest go to the host at once. The host's echo of a delivered value is dropped.
#pragma once

#include "foundation/threads/YLock.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YAudioPlugin;
class YVST2AudioEffect;

class YVST2EditReports
{
public:
    // More waiting records than this fold each new value into the parameter's last waiting one.
    static constexpr size_t Capacity = 4096;

    // The plug-in's echo suppression drops the host's echo on the delivering thread.
    YVST2EditReports(YVST2AudioEffect& effect, YAudioPlugin& plugin);
    YVST2EditReports(const YVST2EditReports&) = delete;
    YVST2EditReports& operator=(const YVST2EditReports&) = delete;

    // ---- The plug-in's reports (any thread but the audio thread) ----

    // The user's edit of the parameter begins and ends; calls pair up per parameter.
    void Begin(int index);
    void End(int index);
    // A value: inside the parameter's open gesture, or as a gesture of its own unless bare (a
    // value among all the parameters', which the host reads again).
    void Automate(int index, float value, bool bare = false);

    // ---- The host's editor calls (the host's thread) ----

    // The editor shows from now on (true) or no longer (false, after what waits went out).
    void SetEditorOpen(bool open);
    // Sends what waits.
    void Deliver();
    // What waits, then the end of every gesture still open (the instance closes).
    void Finish();

    // The records waiting now (tests).
    int GetWaitingCount() const;

private:
    enum class Kind : uint8_t
    {
        Begin,
        Automate,
        End,
    };
    struct Record
    {
        Kind What;
        int32_t Index;
        float Value;
    };

    // To the host now, or queued for the host's editor thread.
    void Report(const Record& record);
    void Call(const Record& record);
    bool IsOpen(int index) const;

    YVST2AudioEffect& Effect;
    YAudioPlugin& Plugin;
    // The thread the host calls the open editor on (its id), 0 while the editor is closed.
    std::atomic<uint32_t> EditorThread{0};
    // Guards Waiting and Open; never held while the host is called.
    mutable YLock Lock;
    std::vector<Record> Waiting;
    // The parameters inside a gesture, as the reports so far have it.
    std::vector<int32_t> Open;
};
