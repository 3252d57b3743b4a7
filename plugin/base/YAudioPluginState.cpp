// The plug-in's state as the host adapters carry it, through its state chunk.
#include "plugin/base/YAudioPlugin.h"

void YAudioPlugin::SaveState(YStream& stream)
{
    StateChunk.Save(stream);
}

bool YAudioPlugin::LoadState(const void* data, int64_t size)
{
    if (!StateChunk.Load(data, size))
        return false;
    StateLoads.fetch_add(1);
    return true;
}
