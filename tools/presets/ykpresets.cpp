// ykpresets: writes the product's shipped preset file ("YKestranepresets.xml") with the plug-in's
// own preset manager, from the table of YKestraneShippedPresets.
//
// Usage: ykpresets OUTPUT DATA_FOLDER WORK_FOLDER [ACTIVE_OUTPUT]
//   ACTIVE_OUTPUT, when given, receives the active-preset list ("YKestranepresets.active");
//   DATA_FOLDER holds the product data file "YKestraneData.dat" (the effect's model names);
//   WORK_FOLDER is emptied and becomes the plug-in's user and machine-wide data folders, so no
//   preset file of the user or of an installed product takes part.
#include "tools/presets/YKestraneShippedPresets.h"

#include "core/YQuorvaneAudioEffectPlugin.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/core/YException.h"
#include "hosts/common/YProductInfo.h"
#include "module/YLibrary.h"
#include "streams/xml/YXmlItem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Replaces target with source, so a reader never sees half a file.
void Replace(const fs::path& source, const fs::path& target)
{
    const fs::path temporary = target.string() + ".tmp";
    fs::create_directories(target.parent_path());
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, target);
}

int Run(const fs::path& output, const fs::path& dataFolder, const fs::path& work, const fs::path& activeOutput)
{
    fs::remove_all(work);
    fs::create_directories(work / "home");
    fs::create_directories(work / "machine" / "Quorvane");
    fs::create_directory_symlink(fs::absolute(dataFolder), work / "machine" / "Quorvane" / "Data");
    setenv("XDG_DATA_HOME", (work / "home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (work / "machine").c_str(), 1);

    YLibraryInitialize();
    std::string written;
    {
        auto plugin = std::make_unique<YQuorvaneAudioEffectPlugin>();
        if (!plugin->Initialize(YProductInfo::Name, YProductInfo::Name, YProductInfo::Name, YProductInfo::Vendor,
                                &YKestraneAudioEffectPluginInterface, YVector2DT<int>(100, 100)))
            throw YException(YString("The plug-in could not be made."));
        plugin->StopTimer();
        YKestraneShippedPresets::Build(*plugin);
        written = plugin->PresetManager.GetFilePath().ToStdString();
        if (!activeOutput.empty())
        {
            YXmlItem list("ActivePresets");
            YKestraneShippedPresets::BuildActivePresets(*plugin, list);
            list.SaveToFile(YString((work / "YKestranepresets.active").c_str()), false, "utf-8");
        }
    }
    YLibraryFinalize();

    Replace(written, output);
    if (!activeOutput.empty())
        Replace(work / "YKestranepresets.active", activeOutput);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
    {
        std::fprintf(stderr, "Usage: ykpresets OUTPUT DATA_FOLDER WORK_FOLDER [ACTIVE_OUTPUT]\n");
        return 2;
    }
    try
    {
        return Run(argv[1], argv[2], argv[3], argc == 5 ? fs::path(argv[4]) : fs::path());
    }
    catch (const YException& exception)
    {
        std::fprintf(stderr, "ykpresets: %s\n", exception.GetMessage().ToStdString().c_str());
    }
    catch (const std::exception& exception)
    {
        std::fprintf(stderr, "ykpresets: %s\n", exception.what());
    }
    return 1;
}
