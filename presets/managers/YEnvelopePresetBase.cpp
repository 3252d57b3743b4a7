/*
 * Writes an envelope's range and stored form into a preset element and reads the form back under
 * the graph's lock. A load reads into a copy and commits it to the envelope only after the read
 * finishes, then runs the graph's refresh once the lock is released.
 */
#include "presets/managers/YEnvelopePresetBase.h"

#include "dsp/envelopes/YEnvelope.h"
#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "streams/xml/YXMLStoreContext.h"
#include "presets/YPresetManagerBase.h"
#include "streams/xml/YXmlItem.h"

bool YEnvelopePresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    // The lock keeps the range attributes and the points from one state of the envelope.
    YLockGuard guard(GetLock());
    YEnvelope& envelope = GetEnvelope();
    preset.SetAttribute("minx", YString::FromDouble(envelope.MinX, 12));
    preset.SetAttribute("maxx", YString::FromDouble(envelope.MaxX, 12));
    preset.SetAttribute("miny", YString::FromDouble(envelope.MinY, 12));
    preset.SetAttribute("maxy", YString::FromDouble(envelope.MaxY, 12));
    YXMLStoreContext context{true, &preset};
    envelope.Store(context);
    return true;
}

bool YEnvelopePresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    // Checked before locking, so a refused element neither takes the lock nor touches the
    // envelope.
    if (preset.FindSubItem("Point") == nullptr)
        throw YException("The preset does not hold an envelope.");
    {
        YLockGuard guard(GetLock());
        YEnvelope& envelope = GetEnvelope();
        // Read into a copy, so that a preset that does not read leaves the envelope whole.
        YEnvelope loaded;
        // The copy starts as the current envelope and the preset is read over it.
        loaded.CopyFrom(envelope);
        YXMLStoreContext context{false, &preset};
        loaded.Store(context);
        // Reached only when the read did not throw.
        envelope.CopyFrom(loaded);
    }
    // The inner block's end has already released the lock.
    OnPresetLoaded();
    return true;
}

bool YEnvelopePresetBase::MakePresetIcon(const YXmlItem& preset, YContent& row, YControl*)
{
    YPresetManagerBase::MakeNameContent(preset, row);
    return true;
}
