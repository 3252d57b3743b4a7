// What an AAX effect declares of itself: the collection the description entry fills, the effect
// and component descriptors and the property maps, recorded as plain values the host reads.
#pragma once

#include "hosts/aax/sdk/YAAXTypes.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A property list kept in insertion order: adding a property that is already present appends a
// second entry instead of replacing the first, and GetProperty then keeps answering with the
// earlier value.
class YAAXPropertyMap
{
public:
    void AddProperty(aax::Property property, int64_t value) { Properties.emplace_back(property, value); }
    // The value of a property; false when the map lacks it.
    bool GetProperty(aax::Property property, int64_t& value) const;
    const std::vector<std::pair<aax::Property, int64_t>>& GetProperties() const { return Properties; }

private:
    std::vector<std::pair<aax::Property, int64_t>> Properties;
};

// A field of the algorithm context as the component declares it.
struct YAAXField
{
    enum class Kind
    {
        AudioInput,
        SideChainInput,
        AudioOutput,
        AuxOutputStem,
        BufferLength,
        DataInPort,
        MIDIInputNode,
        MIDIOutputNode,
        PrivateData,
    };
    Kind Type;
    // The field's slot in the algorithm context; HasField looks fields up by this number, and
    // AddField does not stop two fields from sharing it.
    int Index = 0;
    std::string Name;
    uint32_t Mask = 0;        // MIDI channel mask
    uint32_t Size = 0;        // packet or data size in bytes
    aax::StemFormat Stem = 0; // auxiliary output stems
};

using YAAXProcessProc = void (*)(void* const contexts[], const void* contextsEnd);

// A component: the context fields it declares, every property map it has made, and one processing
// procedure registered together with the map that describes it.
class YAAXComponentDescriptor
{
public:
    void AddField(const YAAXField& field) { Fields.push_back(field); }
    // The returned map is owned by this descriptor and lives as long as it; it becomes the
    // component's properties only once it is passed to AddProcessProc.
    YAAXPropertyMap* NewPropertyMap();
    // A later call replaces both the procedure and the map of an earlier one, so a component keeps
    // exactly one of each.
    void AddProcessProc(YAAXProcessProc proc, YAAXPropertyMap* properties)
    {
        Process = proc;
        Properties = properties;
    }
    const std::vector<YAAXField>& GetFields() const { return Fields; }
    bool HasField(int index) const;
    YAAXProcessProc GetProcessProc() const { return Process; }
    const YAAXPropertyMap* GetProperties() const { return Properties; }

private:
    std::vector<YAAXField> Fields;
    // Owns every map NewPropertyMap made, whether or not one was ever registered through
    // AddProcessProc.
    std::vector<std::unique_ptr<YAAXPropertyMap>> Maps;
    YAAXProcessProc Process = nullptr;
    // Not owned here; it is whatever map the last AddProcessProc passed, and null until then.
    YAAXPropertyMap* Properties = nullptr;
};

// An effect: its names, categories, creation procedures by id, the page table and the components
// it lists.
class YAAXEffectDescriptor
{
public:
    using CreateProc = void* (*)();

    // The new component is owned by this descriptor but is listed in GetComponents only after it
    // is passed to AddComponent.
    YAAXComponentDescriptor* NewComponentDescriptor();
    // Appends without checking, so a component passed twice is listed twice.
    void AddComponent(YAAXComponentDescriptor* component) { Components.push_back(component); }
    void AddName(const std::string& name) { Names.push_back(name); }
    void AddCategory(uint32_t category) { Categories.push_back(category); }
    // Registrations are appended, and GetProc returns the first one for an id, so a second
    // registration under the same id is never returned.
    void AddProcPtr(CreateProc proc, aax::ProcID id) { Procs.emplace_back(id, proc); }
    // The control-surface page table: pages of parameter ids, in page order.
    void SetPageTable(std::vector<std::vector<std::string>> pages) { Pages = std::move(pages); }

    const std::vector<std::string>& GetNames() const { return Names; }
    const std::vector<uint32_t>& GetCategories() const { return Categories; }
    const std::vector<YAAXComponentDescriptor*>& GetComponents() const { return Components; }
    CreateProc GetProc(aax::ProcID id) const;
    const std::vector<std::vector<std::string>>& GetPageTable() const { return Pages; }

private:
    std::vector<std::string> Names;
    std::vector<std::vector<std::string>> Pages;
    std::vector<uint32_t> Categories;
    std::vector<std::pair<aax::ProcID, CreateProc>> Procs;
    // Owns the components NewComponentDescriptor made; Components holds only non-owning pointers,
    // in the order they were added.
    std::vector<std::unique_ptr<YAAXComponentDescriptor>> Made;
    std::vector<YAAXComponentDescriptor*> Components;
};

// The whole description of a library: effects by id, together with manufacturer, package names and
// package version.
class YAAXCollection
{
public:
    // The effect is owned by the collection and appears in GetEffects only after AddEffect pairs
    // it with an id.
    YAAXEffectDescriptor* NewDescriptor();
    void AddEffect(const std::string& id, YAAXEffectDescriptor* effect) { Effects.emplace_back(id, effect); }
    void SetManufacturerName(const std::string& name) { Manufacturer = name; }
    void AddPackageName(const std::string& name) { PackageNames.push_back(name); }
    void SetPackageVersion(uint32_t version) { PackageVersion = version; }

    const std::vector<std::pair<std::string, YAAXEffectDescriptor*>>& GetEffects() const { return Effects; }
    const std::string& GetManufacturerName() const { return Manufacturer; }
    const std::vector<std::string>& GetPackageNames() const { return PackageNames; }
    uint32_t GetPackageVersion() const { return PackageVersion; }

private:
    std::vector<std::unique_ptr<YAAXEffectDescriptor>> Made;
    std::vector<std::pair<std::string, YAAXEffectDescriptor*>> Effects;
    std::string Manufacturer;
    std::vector<std::string> PackageNames;
    uint32_t PackageVersion = 0;
};
