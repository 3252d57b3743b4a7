// A small AAX host for the tests: creates an instance through a create procedure (the adapter's
// own, or the one a library's description registered), gives it a controller, a transport and
// automation, fills the algorithm context and runs the registered processing procedure as the
// host does; the instance is reached only through its effect-parameters interface.
#pragma once

#include "hosts/aax/YAAXGUI.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "hosts/aax/sdk/YAAXDescription.h"

#include <memory>
#include <string>
#include <vector>

class YAAXTestHost : public aax::IController, public aax::ITransport, public aax::IAutomationDelegate
{
public:
    struct MIDINode : aax::IMIDINode
    {
        std::vector<aax::MIDIPacket> Packets;
        aax::MIDIStream Stream;
        const aax::MIDIStream* GetNodeBuffer() override
        {
            Stream = {uint32_t(Packets.size()), Packets.data()};
            return &Stream;
        }
        aax::Result PostMIDIPacket(const aax::MIDIPacket& packet) override
        {
            Packets.push_back(packet);
            return aax::kSuccess;
        }
    };

    // A view container of the host's window: its kind, its native view and the sizes the effect
    // asked for.
    struct ViewContainer : aax::IViewContainer
    {
        int32_t Type = aax::kViewContainer_X11Window;
        void* View = nullptr;
        std::vector<aax::Point> Requests;
        int32_t GetType() override { return Type; }
        void* GetPtr() override { return View; }
        aax::Result SetViewSize(const aax::Point& size) override
        {
            Requests.push_back(size);
            return aax::kSuccess;
        }
    };

    using CreateProc = void* (*)();

    // The adapter's procedures linked into the test program by default.
    explicit YAAXTestHost(CreateProc create = &YAudioPluginAAXAdapter::Create,
                          YAAXProcessProc process = &YAudioPluginAAXAdapter::YAAXProcessCallback);
    ~YAAXTestHost() override;
    YAAXTestHost(const YAAXTestHost&) = delete;
    YAAXTestHost& operator=(const YAAXTestHost&) = delete;

    // Creates and initialises an instance at a rate with stem channel counts; false when the
    // create procedure gave none.
    bool Open(double rate = 44100, int inputs = 2, int outputs = 2);
    void Close();
    // The instance's GUI through a GUI procedure, paired with the instance; false when the
    // procedure gave none. CloseGUI deletes it (the host closes the GUI before the instance).
    bool OpenGUI(CreateProc create = &YAAXGUI::Create);
    void CloseGUI();
    // Deletes the instance and leaves its GUI (a host that closes them in the other order).
    void CloseInstanceOnly() { Instance.reset(); }
    YAAXEffectGUI& GUI() { return *View; }
    // The host's window opens (a container given to the GUI) and closes (taken away).
    void ShowView(int32_t type = aax::kViewContainer_X11Window, void* view = reinterpret_cast<void*>(0x5a5a));
    void HideView();
    // The instance as the host sees it.
    YAAXEffectParameters& Parameters() { return *Instance; }
    // The adapter behind it: only for the linked procedures (a library's runs its own code).
    YAudioPluginAAXAdapter& Effect() { return static_cast<YAudioPluginAAXAdapter&>(*Instance); }
    // One block through the processing procedure; inputs from Input, outputs into Output.
    void Process(int frames);
    // The state chunk as a host saves it (size query, then copy) and loads it.
    std::vector<char> SaveChunk();
    aax::Result LoadChunk(const std::vector<char>& bytes);

    // ---- aax::IController ----
    aax::Result GetSampleRate(double* rate) const override;
    aax::Result GetInputStemFormat(aax::StemFormat* format) const override;
    aax::Result GetOutputStemFormat(aax::StemFormat* format) const override;
    aax::Result SetSignalLatency(int32_t samples) override;
    aax::ITransport* GetTransport() override { return this; }
    // ---- aax::ITransport ----
    aax::Result GetCurrentNativeSampleLocation(int64_t* location) const override;
    aax::Result GetCurrentTempo(double* tempo) const override;
    aax::Result GetCurrentTickPosition(int64_t* ticks) const override;
    aax::Result GetCurrentMeter(int32_t* numerator, int32_t* denominator) const override;
    aax::Result IsTransportPlaying(bool* playing) const override;
    aax::Result GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const override;
    // ---- aax::IAutomationDelegate: value requests are written back at once, as a host echoes ----
    aax::Result TouchParameter(const char* id) override;
    aax::Result ReleaseParameter(const char* id) override;
    aax::Result PostSetValueRequest(const char* id, double value) override;

    ViewContainer Container;
    double Rate = 44100;
    int InputChannels = 2, OutputChannels = 2;
    int32_t Latency = -1;
    int64_t Ticks = 0, SampleLocation = 0;
    double Tempo = 120;
    int32_t Numerator = 4, Denominator = 4;
    bool Playing = true, Looping = false;
    int64_t LoopStart = 0, LoopEnd = 0;
    std::vector<std::string> AutomationCalls; // "touch 0", "value 0", "release 0"
    bool EchoValues = true;

    std::vector<std::vector<float>> Input; // input channels, then the side-chain channel
    std::vector<std::vector<float>> Output;
    MIDINode MIDIIn, MIDIOut;

private:
    CreateProc Create;
    YAAXProcessProc ProcessProc;
    std::unique_ptr<YAAXEffectParameters> Instance;
    std::unique_ptr<YAAXEffectGUI> View;
    void* PrivateBlock[1] = {};
};
