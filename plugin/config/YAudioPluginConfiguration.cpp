/*
 * Reads and writes plug-in settings in two XML files. The global one holds the online exchange
 * address, the stored default settings and each plug-in's editor size. The shared plug-in file
 * holds integer switches. Getters fall back to defaults when an attribute is missing. Setters go
 * through Modify, which hands the root element to a lambda.
 */
#include "plugin/config/YAudioPluginConfiguration.h"

#include "foundation/core/YException.h"
#include "module/YModule.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringScanner.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>

namespace
{

const char* const DefaultSettingsKey = "DefaultSettings";

} // namespace

YAudioPluginConfiguration::YAudioPluginConfiguration(const YString& globalConfigurationPath,
                                                     const YString& pluginConfigurationPath)
    : Global(globalConfigurationPath), Shared(pluginConfigurationPath)
{
}

YAudioPluginConfiguration YAudioPluginConfiguration::ForModule(const YModule& module)
{
    return YAudioPluginConfiguration(module.GetDataPath_File_User("GlobalConfiguration.xml", true),
                                     module.GetDataPath_File_User("YPluginConfiguration.xml", false));
}

// Switches ----------------------------------------------------------------------------------------

int YAudioPluginConfiguration::GetPluginInteger(const YString& key, int defaultValue, bool* present) const
{
    YString text;
    // The present flag lets a caller tell a stored value from the default.
    const bool found = Shared.ReadAttribute(key, text);
    if (present != nullptr)
        *present = found;
    // The text is read in base 10 and narrowed to int.
    return found ? static_cast<int>(text.ToInteger(10)) : defaultValue;
}

void YAudioPluginConfiguration::SetPluginInteger(const YString& key, int value) const
{
    Shared.Modify([&](YXmlItem& root) { root.SetAttributeInt(key, value); });
}

const char* const YAudioPluginConfiguration::DefaultOnlineExchangeAddress =
    "http://www.quorvane.com/yonlinepresetexchange.php";

YString YAudioPluginConfiguration::GetOnlineExchangeAddress() const
{
    YString address;
    // A missing attribute, or one that is blank after trimming, yields the built-in default
    // address.
    if (!Global.ReadAttribute("OnlinePresetExchangeAddress", address))
        return DefaultOnlineExchangeAddress;
    address.Trim();
    return address.IsEmpty() ? YString(DefaultOnlineExchangeAddress) : address;
}

bool YAudioPluginConfiguration::IsSurroundEnabled() const
{
    return GetPluginInteger("Surround", 0) != 0;
}

void YAudioPluginConfiguration::SetSurroundEnabled(bool enabled) const
{
    SetPluginInteger("Surround", enabled ? 1 : 0);
}

bool YAudioPluginConfiguration::IsConfirmationEnabled() const
{
    // Confirmation defaults to on, while surround defaults to off.
    return GetPluginInteger("ConfirmationEnabled", 1) != 0;
}

void YAudioPluginConfiguration::SetConfirmationEnabled(bool enabled) const
{
    SetPluginInteger("ConfirmationEnabled", enabled ? 1 : 0);
}

void YAudioPluginConfiguration::GetEditorMode() const
{
    try
    {
        bool present = false;
        const int value = GetPluginInteger("TabletMode", 0, &present);
        // Only a stored value changes tablet mode. Only its low byte counts, so a stored 256 reads
        // as off.
        if (present)
            YTabletMode::SetEnabled((value & 0xff) != 0);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::GetEditorMode"));
    }
}

void YAudioPluginConfiguration::SetEditorMode() const
{
    SetPluginInteger("TabletMode", YTabletMode::IsEnabled() ? 1 : 0);
}

// Default settings ---------------------------------------------------------------------------------

bool YAudioPluginConfiguration::LoadDefaultSettings(const StoreFunction& store) const
{
    try
    {
        YXmlItem root;
        Global.Load(root);
        YXmlItem* stored = root.FindSubItem(DefaultSettingsKey);
        if (stored == nullptr)
            return false;
        YMemoryStream bytes;
        stored->GetBinaryValue(bytes, true);
        YXmlItem settings;
        // The bytes are the settings document that SetDefaultSettingsToCurrent stored under the
        // same key.
        settings.LoadFromStream(bytes);
        YXMLStoreContext context{false, &settings};
        // Store runs only after every read and parse has succeeded, so a failure earlier leaves
        // the state untouched and answers false.
        store(context);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::LoadDefaultSettings"));
        return false;
    }
}

bool YAudioPluginConfiguration::SetDefaultSettingsToCurrent(const StoreFunction& store) const
{
    try
    {
        // The root is named "Settings" here, and LoadDefaultSettings does not check the root's
        // name.
        YXmlItem settings("Settings");
        YXMLStoreContext context{true, &settings};
        store(context);
        YMemoryStream bytes;
        settings.SaveToStream(bytes, false, "utf-8");
        // GetOrAddSubItem reuses an existing element, so a new default replaces the earlier one.
        Global.Modify([&](YXmlItem& root) { root.GetOrAddSubItem(DefaultSettingsKey)->SetBinaryValue(bytes, true); });
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::SetDefaultSettingsToCurrent"));
        return false;
    }
}

// Editor size ----------------------------------------------------------------------------------

YString YAudioPluginConfiguration::GetSizeKey(const YString& pluginName)
{
    YString key("DefaultSize");
    // Spaces and control characters are dropped. For example, "Big Verb 2" gives
    // "DefaultSizeBigVerb2".
    for (int i = 0; i < pluginName.GetLength(); i++)
        if (pluginName[i] > 32)
            key += pluginName[i];
    return key;
}

void YAudioPluginConfiguration::ParseSize(const YString& text, int& width, int& height)
{
    width = 0;
    height = 0;
    YStringScanner scanner("{0},{1}", text);
    // The comma form is tried first, then the semicolon form. For example, "640;480" fails the
    // first pattern and parses by the second.
    if (scanner.GetCount() < 2)
        scanner = YStringScanner("{0};{1}", text);
    scanner >> width >> height;
}

void YAudioPluginConfiguration::GetDefaultEditorSize(const YString& pluginName, int desktopWidth, int& width,
                                                     int& height) const
{
    width = 0;
    height = 0;
    YString text;
    if (!Global.ReadAttribute(GetSizeKey(pluginName), text))
        return;
    ParseSize(text, width, height);
    // The width is capped 32 below the desktop width. A desktop of 1920 and a stored 2000 give
    // 1888, and a desktop width of zero or less leaves the stored width as it is.
    if (desktopWidth > 0)
        width = std::min(width, desktopWidth - 32);
}

void YAudioPluginConfiguration::SetDefaultEditorSize(const YString& pluginName, int width, int height) const
{
    const YString text = YStringFormatter("{0.6},{1.6}") << width << height;
    Global.Modify([&](YXmlItem& root) { root.SetAttribute(GetSizeKey(pluginName), text); });
}

void YAudioPluginConfiguration::ResetDefaultEditorSize(const YString& pluginName) const
{
    // Removing the attribute makes GetDefaultEditorSize answer 0 by 0 again.
    Global.Modify([&](YXmlItem& root) { root.RemoveAttribute(GetSizeKey(pluginName)); });
}
