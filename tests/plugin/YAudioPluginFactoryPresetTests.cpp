// Factory presets from the module resource "ypresets", read when a plug-in is constructed.
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Writes the value lowest byte first, four bytes in all.
void AppendInt32(std::string& bytes, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back(char(value >> (8 * i)));
}

// Replaces the module's resources by one resource "ypresets" holding the document.
void SetPresetResource(YModule& module, const std::string& document)
{
    // The index lists one resource, "ypresets", at offset 0 with the document's byte size.
    const std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?><resources><resources>"
                              "<resourcePresets id=\"ypresets\" offset=\"0\" size=\"" +
                              std::to_string(document.size()) + "\"/></resources></resources>";
    // Layout of the data built here: three 32-bit words (0, the index length and the document
    // length), then the index, then the document.
    std::string file;
    AppendInt32(file, 0);
    AppendInt32(file, uint32_t(index.size()));
    AppendInt32(file, uint32_t(document.size()));
    file += index + document;
    YMemoryStream stream;
    stream.Write(file.data(), int(file.size()));
    // Rewinds so that Load reads from the first byte.
    stream.Seek(0, YSeekStart);
    module.GetResources().Load(stream);
}

// One module for the test's length, its data folders in a temporary folder.
class ModuleScope
{
public:
    // The environment overrides are in place before YLibraryInitialize runs. The destructor body
    // finalises the library before the members restore the environment.
    ModuleScope() : DataHome("XDG_DATA_HOME", Root.Native("user")), DataDirs("XDG_DATA_DIRS", Root.Native("global"))
    {
        YLibraryInitialize();
    }
    ~ModuleScope() { YLibraryFinalize(); }

private:
    YTestFolder Root;
    YScopedEnvironment DataHome;
    YScopedEnvironment DataDirs;
};

TEST(YAudioPluginFactoryPresets, ConstructionListsThePresetsOfTheModuleResource)
{
    ModuleScope library;
    ASSERT_NE(YGetModule(), nullptr);
    // The group element is not a preset. Only the two preset elements count, so index 1 is the
    // second preset.
    SetPresetResource(*YGetModule(), "<?xml version=\"1.0\"?><presets><preset name=\"Chorale\"/>"
                                     "<group/><preset name=\"Rotor fast\"/></presets>");
    YAudioPlugin plugin;
    ASSERT_EQ(plugin.GetFactoryPresetCount(), 2);
    EXPECT_TRUE(plugin.GetFactoryPreset(1)->GetAttributeWithDefault("name", "") == "Rotor fast");
}

TEST(YAudioPluginFactoryPresets, BrokenOrMissingResourceLeavesNoPresets)
{
    ModuleScope library;
    ASSERT_NE(YGetModule(), nullptr);
    // The closing tag does not match the open preset, so the document cannot be read.
    SetPresetResource(*YGetModule(), "<presets><preset name=\"Chorale\"></group></presets>");
    {
        YAudioPlugin plugin;
        EXPECT_EQ(plugin.GetFactoryPresetCount(), 0);
    }
    // With the resource removed entirely, construction also gives no presets, and the latency is
    // 0.
    YGetModule()->GetResources().Clear();
    YAudioPlugin plugin;
    EXPECT_EQ(plugin.GetFactoryPresetCount(), 0);
    EXPECT_EQ(plugin.GetLatency(), 0);
}
}
