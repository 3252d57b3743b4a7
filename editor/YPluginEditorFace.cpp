/*
 * Finds a plug-in's editor through its face, when it has one.
 */
#include "editor/YPluginEditorFace.h"

#include "plugin/base/YAudioPlugin.h"

YPluginEditorFace* YPluginEditorFace::Of(const YAudioPlugin& plugin)
{
    // Null when the plug-in has no editor or another kind.
    return dynamic_cast<YPluginEditorFace*>(plugin.GetEditor());
}
