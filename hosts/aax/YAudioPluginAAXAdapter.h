// The AAX effect-parameters object of one plug-in instance: the plug-in's host parameters and a
// "Master Bypass" parameter as AAX parameters, the state as one extra chunk 'Qvrn', the plug-in's
// reports as touches, value requests, releases, latency and MIDI, and the processing procedure
// that the description registers. Creation gives no instance when the plug-in cannot be made.
#pragma once

#include "hosts/aax/YAAXAlgorithmContext.h"
#include "hosts/aax/sdk/YAAXEffectParameters.h"
#include "hosts/common/YAudioPluginFace.h"
#include "hosts/common/YParameterGestures.h"
#include "hosts/common/YHostMIDIQueue.h"
#include "foundation/threads/YLock.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "streams/memory/YMemoryStream.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class YAAXGUI;

class YAudioPluginAAXAdapter : public YAAXEffectParameters, public YAudioPluginAdapter
{
public:
    // The state chunk's id.
    static constexpr aax::CTypeID ChunkID = aax::MakeID('Q', 'v', 'r', 'n');

    // The create procedure (procedure 0 of the description): a new instance as its
    // YAAXEffectParameters, or null.
    static void* Create();
    // The processing procedure: runs every context of the host's array in order.
    static void YAAXProcessCallback(void* const contexts[], const void* contextsEnd);

    YAudioPluginAAXAdapter();
    ~YAudioPluginAAXAdapter() override;

    YAudioPlugin& GetPlugin() const { return Face->GetPlugin(); }
    YAudioPluginFace& GetFace() const { return *Face; }
    // The AAX editor paired with this instance, null while there is none (host's main thread).
    void SetGUI(YAAXGUI* gui) { GUI = gui; }
    YAAXGUI* GetGUI() const { return GUI; }

    // ---- YAAXEffectParameters ----

    aax::Result EffectInit() override;
    aax::Result ResetFieldData(int field, void* data, uint32_t size) override;
    aax::Result GetNumberOfChunks(int32_t* count) const override;
    aax::Result GetChunkIDFromIndex(int32_t index, aax::CTypeID* id) const override;
    aax::Result GetChunkSize(aax::CTypeID id, uint32_t* size) const override;
    aax::Result GetChunk(aax::CTypeID id, aax::PlugInChunk* chunk) const override;
    aax::Result SetChunk(aax::CTypeID id, const aax::PlugInChunk* chunk) override;
    aax::Result GetParameterName(const char* id, std::string& name) const override;
    aax::Result GetParameterNameOfLength(const char* id, std::string& name, int32_t length) const override;
    aax::Result GetParameterDefaultNormalizedValue(const char* id, double* value) const override;
    aax::Result GetParameterStringFromValue(const char* id, double value, std::string& text,
                                            int32_t length) const override;
    aax::Result GetParameterNormalizedValue(const char* id, double* value) const override;
    aax::Result SetParameterNormalizedValue(const char* id, double value) override;
    aax::Result SetParameterNormalizedRelative(const char* id, double delta) override;
    aax::Result UpdateParameterNormalizedValue(const char* id, double value, int source) override;

    // ---- YAudioPluginAdapter ----

    void SendAutomation(int index, double value) override;
    void SendAllAutomation() override;
    void SendBypassAutomation() override;
    void GenerateMIDIEvent(int32_t sampleOffset, const YMIDIMessage& message) override;
    void ReportLatency() override;
    // Asks the paired editor's view container for the size; false without one.
    bool ChangeEditorSize(int width, int height) override;

    // One context's block (audio thread).
    void Process(const YAAXAlgorithmContext& context);

private:
    void PreparePlugin();
    void GetPlaybackInfo(YHostTimeInfo& record);
    void FinishAutomation(int frames);
    void BuildChunk() const;
    // The plug-in's index of a parameter id; -1 for the master bypass and ids that are none.
    int IndexOf(const char* id) const;
    static bool IsMasterBypass(const char* id);

    YAudioPluginFaceHolder Face; // owned
    YAAXGUI* GUI = nullptr;      // not owned; it clears this when it goes
    int32_t BaseChunkCount = 0;
    mutable YMemoryStream ChunkStream;
    // The host's stem channel counts: set on its main thread, read by the processing (atomic).
    std::atomic<int> InputChannels{0}, OutputChannels{0};
    double LastPosition = 0; // audio thread
    bool Constructed = false;

    YHostMIDIQueue OutgoingEvents;
    YHostMIDIQueue::Events Taken; // audio thread

    YParameterGestures Gestures;  // of the parameters the plug-in reports
    std::vector<std::string> IDs; // the parameters' ids, by index
};
