/*
 * Chooses an audio reader for a file or stream and runs it. LoadFile picks the reader by extension
 * through FindLoader and otherwise falls back to LoadByTrying, which reopens the file for each
 * candidate reader. The per-format entry points either read an open stream or open the file
 * themselves through LoadFromPath.
 */
#include "dsp/files/YAudioFileLoader.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAIFFReader.h"
#include "dsp/files/YFLACReader.h"
#include "dsp/files/YMP3Reader.h"
#include "dsp/files/YWAVReader.h"
#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/text/YStringFormatter.h"
#include "streams/files/YFileStream.h"

namespace
{
using YStreamLoader = void (*)(YAudioBuffer&, YStream&);

void LoadFromPath(YStreamLoader load, YAudioBuffer& buffer, const YString& path)
{
    // The stream lives only for this call, so each load, including each attempt of LoadByTrying,
    // starts again at the beginning of the file.
    YFileStream stream(path, YFileStream::FlagRead);
    load(buffer, stream);
}

// Whether the path's file could be read by the loader; other failures than YException pass.
bool TryLoad(YStreamLoader load, YAudioBuffer& buffer, const YString& path)
{
    try
    {
        LoadFromPath(load, buffer, path);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

// The reader that the extension names, or null.
YStreamLoader FindLoader(const YString& extension)
{
    if (extension.EqualsNoCase("mp3"))
        return YAudioFileLoader::LoadMP3;
    if (extension.EqualsNoCase("flac"))
        return YAudioFileLoader::LoadFLAC;
    if (extension.EqualsNoCase("wav"))
        return YAudioFileLoader::LoadWAV;
    // Any extension beginning with aif, such as aiff or aifc, selects the AIFF reader.
    if (extension.GetLength() >= 3 && YString::CompareNoCase(extension, 0, "aif", 0, 3) == 0)
        return YAudioFileLoader::LoadAIFF;
    if (extension.EqualsNoCase("yaf"))
        return YAudioFileLoader::LoadYAF;
    return nullptr;
}

bool LoadByTrying(YAudioBuffer& buffer, const YString& path, const YString& extension)
{
    // MP3 is not in this list. It is tried last and only for mpg and mpeg, so no other unknown
    // extension ever reaches the MPEG reader.
    const YStreamLoader attempts[] = {YAudioFileLoader::LoadWAV, YAudioFileLoader::LoadAIFF, YAudioFileLoader::LoadYAF,
                                      YAudioFileLoader::LoadFLAC};
    for (YStreamLoader load : attempts)
        if (TryLoad(load, buffer, path))
            return true;
    if (extension.EqualsNoCase("mpg") || extension.EqualsNoCase("mpeg"))
        return TryLoad(YAudioFileLoader::LoadMP3, buffer, path);
    return false;
}
} // namespace

void YAudioFileLoader::LoadFile(YAudioBuffer& buffer, const YString& path)
{
    const YString extension = GetFileExtension(path);
    if (YStreamLoader load = FindLoader(extension))
        LoadFromPath(load, buffer, path);
    else if (!LoadByTrying(buffer, path, extension))
        throw YException((YStringFormatter(YTranslateMessage("Unknown audio format {0}.")) << path).GetResult());
    // This check follows both branches, so a reader that succeeds on a file without frames still
    // fails here.
    if (buffer.GetLength() <= 0)
        YThrowTranslated("Empty audio file.");
}

void YAudioFileLoader::LoadWAV(YAudioBuffer& buffer, YStream& stream)
{
    YWAVReader::Load(buffer, stream);
}

void YAudioFileLoader::LoadAIFF(YAudioBuffer& buffer, YStream& stream)
{
    YAIFFReader::Load(buffer, stream);
}

void YAudioFileLoader::LoadFLAC(YAudioBuffer& buffer, YStream& stream)
{
    YFLACReader::Load(buffer, stream);
}

void YAudioFileLoader::LoadMP3(YAudioBuffer& buffer, YStream& stream)
{
    YMP3Reader::Load(buffer, stream);
}

void YAudioFileLoader::LoadYAF(YAudioBuffer& buffer, YStream& stream)
{
    buffer.LoadYAF(stream);
}

void YAudioFileLoader::LoadWAV(YAudioBuffer& buffer, const YString& path)
{
    LoadFromPath(LoadWAV, buffer, path);
}

void YAudioFileLoader::LoadAIFF(YAudioBuffer& buffer, const YString& path)
{
    LoadFromPath(LoadAIFF, buffer, path);
}

void YAudioFileLoader::LoadFLAC(YAudioBuffer& buffer, const YString& path)
{
    LoadFromPath(LoadFLAC, buffer, path);
}

void YAudioFileLoader::LoadMP3(YAudioBuffer& buffer, const YString& path)
{
    LoadFromPath(LoadMP3, buffer, path);
}

void YAudioFileLoader::LoadYAF(YAudioBuffer& buffer, const YString& path)
{
    LoadFromPath(LoadYAF, buffer, path);
}
