// The effect-parameters base of an AAX effect: its parameter manager (parameters with their tapers
// and displays reduced to what the host reads), the host's controller and automation delegate,
// the chunk calls and the value calls a host makes. The effect overrides what it decides.
#pragma once

#include "hosts/aax/sdk/YAAXTypes.h"

#include <memory>
#include <string>
#include <vector>

class YAAXParameter
{
public:
    enum class Kind
    {
        Linear,  // 0..1, a numeric display
        TwoState // off and on, two texts
    };

    std::string ID;
    std::string Name;
    Kind Type = Kind::Linear;
    double Value = 0;
    double Default = 0;
    bool Automatable = true;
    int Steps = 0;
    int Decimals = 3;
    std::string OffText, OnText; // two-state display
};

class YAAXEffectParameters
{
public:
    virtual ~YAAXEffectParameters() = default;

    // The host's first call with its controller and automation (either may be null).
    virtual aax::Result Initialize(aax::IController* controller, aax::IAutomationDelegate* automation);

    virtual aax::Result EffectInit() { return aax::kSuccess; }
    virtual aax::Result ResetFieldData(int field, void* data, uint32_t size);

    // ---- Chunks: the base keeps none ----
    virtual aax::Result GetNumberOfChunks(int32_t* count) const;
    virtual aax::Result GetChunkIDFromIndex(int32_t index, aax::CTypeID* id) const;
    virtual aax::Result GetChunkSize(aax::CTypeID id, uint32_t* size) const;
    virtual aax::Result GetChunk(aax::CTypeID id, aax::PlugInChunk* chunk) const;
    virtual aax::Result SetChunk(aax::CTypeID id, const aax::PlugInChunk* chunk);

    // ---- Parameters ----
    virtual int32_t GetNumberOfParameters() const { return int32_t(Parameters.size()); }
    const YAAXParameter* GetParameter(const char* id) const;
    const YAAXParameter* GetParameterAt(int index) const;
    virtual aax::Result GetParameterName(const char* id, std::string& name) const;
    virtual aax::Result GetParameterNameOfLength(const char* id, std::string& name, int32_t length) const;
    virtual aax::Result GetParameterDefaultNormalizedValue(const char* id, double* value) const;
    virtual aax::Result GetParameterStringFromValue(const char* id, double value, std::string& text,
                                                    int32_t length) const;
    virtual aax::Result GetParameterNormalizedValue(const char* id, double* value) const;
    // A value the effect sets: the parameter takes it and the host is asked to record it.
    virtual aax::Result SetParameterNormalizedValue(const char* id, double value);
    virtual aax::Result SetParameterNormalizedRelative(const char* id, double delta);
    // The host's value (automation, a control surface, its answer to a value request).
    virtual aax::Result UpdateParameterNormalizedValue(const char* id, double value, int source);
    aax::Result TouchParameter(const char* id);
    aax::Result ReleaseParameter(const char* id);

protected:
    YAAXParameter* FindParameter(const char* id);
    void AddParameter(std::unique_ptr<YAAXParameter> parameter) { Parameters.push_back(std::move(parameter)); }
    // The packet of a parameter's value for a data port of the context.
    void RegisterPacket(const char* id, int field) { Packets.push_back({id, field}); }
    aax::IController* Controller() const { return Host; }

private:
    struct Packet
    {
        std::string ID;
        int Field;
    };
    aax::IController* Host = nullptr;
    aax::IAutomationDelegate* Automation = nullptr;
    std::vector<std::unique_ptr<YAAXParameter>> Parameters;
    std::vector<Packet> Packets;
};
