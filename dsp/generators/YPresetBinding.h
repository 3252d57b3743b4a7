// The link between a DSP model and the preset manager that keeps its presets: the manager's
// identifier and the model's current preset, stored with the model as "CurrentPresetID" and
// "CurrentPresetName". The preset manager instance (a higher layer) binds itself to this record;
// until then the model keeps its current preset here on its own.
#pragma once

#include "dsp/generators/YCurrentPreset.h"
#include "foundation/text/YString.h"

struct YXMLStoreContext;

class YPresetBinding
{
public:
    // Binds to a manager identifier; a different identifier clears the current preset.
    void Bind(const YString& identifier);
    // Stores the current preset's identifier, or loads it; the name is the identifier's last name
    // (YPresetPath::GetLastName), unless the document carries one (earlier versions wrote it).
    void StoreCurrentPresetInfo(YXMLStoreContext& context);
    void Assign(const YPresetBinding& other);

    YString Identifier;     // the preset file is the identifier followed by "presets.xml"
    YCurrentPreset Current; // the preset manager points its current-preset record here
};
