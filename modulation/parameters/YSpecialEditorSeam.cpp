/*
 * Holds a single, process-wide set of editor call-backs in a function-local static, which the
 * editor layer fills through SetSpecialEditorSeam. The connect and refresh functions forward to
 * these call-backs and do nothing when there is no editor or no call-back. A refresh is wrapped in
 * the plugin's automation suppression, which is ended even when the refresh throws.
 */
#include "modulation/parameters/YSpecialEditorSeam.h"

#include "plugin/base/YAudioPlugin.h"

namespace
{
YSpecialEditorSeam& Seam()
{
    // Built on the first call of any function here.
    static YSpecialEditorSeam seam; // main thread
    return seam;
}
} // namespace

void SetSpecialEditorSeam(const YSpecialEditorSeam& seam)
{
    // Replaces all three call-backs at once with the ones given.
    Seam() = seam;
}

const YSpecialEditorSeam& GetSpecialEditorSeam()
{
    return Seam();
}

bool ConnectSpecialEditor(YControl* editor, YSpecialEditorEvent event, const YSpecialEditorSeam::NotifyHandler& handler)
{
    // The false result tells the caller that no handler was bound.
    if (editor == nullptr || Seam().ConnectNotify == nullptr)
        return false;
    Seam().ConnectNotify(editor, event, handler);
    return true;
}

bool ConnectSpecialEditor(YControl* editor, YSpecialEditorEvent event, const YSpecialEditorSeam::ItemHandler& handler)
{
    if (editor == nullptr || Seam().ConnectItem == nullptr)
        return false;
    Seam().ConnectItem(editor, event, handler);
    return true;
}

void RefreshSpecialEditor(YAudioPlugin* plugin, YControl* editor, YSpecialEditorPart part)
{
    if (editor == nullptr || Seam().Refresh == nullptr)
        return;
    // Suppression stays on while the editor refreshes, and the catch ends it before rethrowing, so
    // every Begin is matched by an End.
    if (plugin != nullptr)
        plugin->BeginSuppressAutomation();
    try
    {
        Seam().Refresh(editor, part);
    }
    catch (...)
    {
        if (plugin != nullptr)
            plugin->EndSuppressAutomation();
        throw;
    }
    if (plugin != nullptr)
        plugin->EndSuppressAutomation();
}
