// The preset part of an envelope graph: what an envelope preset holds and how it is stored and
// loaded. A preset carries the envelope's range ("minx", "maxx", "miny", "maxy", 12 decimals) and
// the envelope's stored form ("Point" children and settings). Loading replaces the points, which
// the envelope clamps into its range; an element without "Point" children (settings of another
// kind) is refused and leaves the envelope as it was. The graph derives from it and names its
// envelope, its lock and what it does after a load.
#pragma once

class YContent;
class YControl;
class YEnvelope;
class YSynchronizer;
class YXmlItem;

class YEnvelopePresetBase
{
public:
    virtual ~YEnvelopePresetBase() = default;

    virtual YEnvelope& GetEnvelope() = 0;
    // The lock held while the envelope is stored or loaded; none by default.
    virtual YSynchronizer* GetLock() { return nullptr; }
    // After a preset was loaded (outside the lock).
    virtual void OnPresetLoaded() {}

    // Always stores.
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    // Throws a YException, the envelope unchanged, for an element without points or one that
    // does not read.
    bool LoadPreset(YXmlItem& preset, YControl* sender);
    // Every preset gets a row, also one without "name"; the row shows the name ("Unnamed preset"
    // without one).
    virtual bool MakePresetIcon(const YXmlItem& preset, YContent& row, YControl* parent);
};
