// The plug-in's two configuration files and the settings kept in them from one run of the host
// to the next: "GlobalConfiguration.xml" (per plug-in: default settings and default editor size)
// and "YPluginConfiguration.xml" (shared by the maker's plug-ins: surround, confirmations,
// tablet mode and further switches). Nothing is cached but the process-wide tablet-mode flag.
// Main thread; other processes are kept apart by the documents' lock files.
#pragma once

#include "foundation/text/YString.h"
#include "module/YTabletMode.h"
#include "plugin/config/YConfigurationDocument.h"

#include <functional>

class YModule;
class YXmlItem;
struct YXMLStoreContext;

class YAudioPluginConfiguration
{
public:
    // The plug-in's Store: stores into or loads its whole state from the context's element.
    using StoreFunction = std::function<void(YXMLStoreContext& context)>;

    YAudioPluginConfiguration(const YString& globalConfigurationPath, const YString& pluginConfigurationPath);
    // The module's files in the user's product data folder: "GlobalConfiguration.xml" in the
    // module's own sub-folder, "YPluginConfiguration.xml" directly in the folder. A file missing
    // there is copied from the machine-wide folder first, so make one object per use.
    static YAudioPluginConfiguration ForModule(const YModule& module);

    const YString& GetGlobalConfigurationPath() const { return Global.GetPath(); }
    const YString& GetPluginConfigurationPath() const { return Shared.GetPath(); }

    // Documents: a missing or unreadable file is an empty "Configuration" root (false: unreadable,
    // do not save it back). Saving names the root and throws on failure.
    bool LoadGlobalConfiguration(YXmlItem& root) const { return Global.Load(root); }
    bool LoadPluginConfiguration(YXmlItem& root) const { return Shared.Load(root); }
    void SaveGlobalConfiguration(YXmlItem& root) const { Global.Save(root); }
    void SavePluginConfiguration(YXmlItem& root) const { Shared.Save(root); }

    // Integer switches of "YPluginConfiguration.xml"; a text that is no number reads as 0.
    int GetPluginInteger(const YString& key, int defaultValue, bool* present = nullptr) const;
    void SetPluginInteger(const YString& key, int value) const;

    bool IsSurroundEnabled() const;
    void SetSurroundEnabled(bool enabled) const;
    bool IsConfirmationEnabled() const;
    void SetConfirmationEnabled(bool enabled) const;
    // Reads "TabletMode" into the tablet-mode flag (an absent key leaves it); failures are dropped.
    void GetEditorMode() const;
    // Writes the tablet-mode flag to "TabletMode".
    void SetEditorMode() const;
    static bool GetTabletMode() { return YTabletMode::IsEnabled(); }
    static void SetTabletMode(bool enabled) { YTabletMode::SetEnabled(enabled); }

    // The whole address of the online preset exchange's endpoint: "OnlinePresetExchangeAddress" of
    // "GlobalConfiguration.xml", or DefaultOnlineExchangeAddress when the key is missing or empty.
    YString GetOnlineExchangeAddress() const;
    static const char* const DefaultOnlineExchangeAddress;

    // Hands the stored default settings to store (loading); false when there are none or they
    // could not be read. Never throws.
    bool LoadDefaultSettings(const StoreFunction& store) const;
    // Stores the current state through store as the default settings; false when that failed.
    // Never throws.
    bool SetDefaultSettingsToCurrent(const StoreFunction& store) const;

    // The default editor size of the named plug-in, (0, 0) when none is stored. With a desktop
    // (width above 0) the width is at most the desktop width minus 32.
    void GetDefaultEditorSize(const YString& pluginName, int desktopWidth, int& width, int& height) const;
    void SetDefaultEditorSize(const YString& pluginName, int width, int height) const;
    void ResetDefaultEditorSize(const YString& pluginName) const;

    // "DefaultSize" + the name without its characters up to code 32.
    static YString GetSizeKey(const YString& pluginName);
    // Two numbers separated by a comma or a semicolon; a number that cannot be read is 0.
    static void ParseSize(const YString& text, int& width, int& height);

private:
    YConfigurationDocument Global;
    YConfigurationDocument Shared;
    // The editor's tablet mode, read by the control framework.
};
