// Clipboard copy and paste of YPresetManagerBase.
#include "presets/YPresetManagerBase.h"

#include "foundation/core/YException.h"
#include "presets/YClipboardStore.h"

YString YPresetManagerBase::GetClipboardFormat()
{
    return YClipboardStore::FormatFromName("YPresetManager");
}

bool YPresetManagerBase::ClipboardCopy()
{
    try
    {
        // The element is named by the identifier, which ClipboardPaste checks before loading; a
        // preset count of 0 with quiet set means no name prompt and no parent.
        YXmlItem preset(Identifier);
        if (!StoreToPreset(preset, 0, nullptr, true))
            return false;
        YClipboardStore::SetClipboardXML(GetClipboardFormat(), preset);
        return true;
    }
    catch (const YException&)
    {
        // A YException from the store or from the clipboard is an ordinary failure and is not
        // reported; any other exception is also reported as a system exception below.
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YPresetManagerT::ClipboardCopy"));
        return false;
    }
}

bool YPresetManagerBase::ClipboardPaste()
{
    try
    {
        YXmlItem preset;
        YClipboardStore::GetClipboardXML(GetClipboardFormat(), preset);
        // Every manager shares the format: only settings of this manager's kind are taken.
        if (YString::CompareNoCase(preset.GetName(), Identifier) != 0)
            return false;
        // The element goes straight to the edited type's load, not through LoadPreset, so there is
        // no unpacking and no shared attributes.
        if (!LoadFromPreset(preset, nullptr))
            return false;
        NotifyPresetChanged();
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YPresetManagerT::ClipboardPaste"));
        return false;
    }
}
