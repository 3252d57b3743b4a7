// Entry points that read whole audio files into a YAudioBuffer: one that picks the reader by
// the file name's extension (trying the readers in turn for other names), and one per format
// for a path or for an open stream read from its position. Every reader converts to float
// channels (at most eight) and sets the buffer's rate and source format; a failed load may
// leave the buffer released or partly filled. Loading runs on the main thread.
#pragma once

class YAudioBuffer;
class YStream;
class YString;

class YAudioFileLoader
{
public:
    // "mp3", "flac", "wav", "yaf" and any extension beginning with "aif" (any case) choose
    // their reader, whose YException passes unchanged; for any other extension the WAV, AIFF,
    // YAF and FLAC readers are tried in turn, then for "mpg" and "mpeg" the MPEG reader.
    // Throws "Unknown audio format {0}." when no reader succeeded and "Empty audio file." for
    // a result without frames.
    static void LoadFile(YAudioBuffer& buffer, const YString& path);

    static void LoadWAV(YAudioBuffer& buffer, YStream& stream);
    static void LoadAIFF(YAudioBuffer& buffer, YStream& stream);
    static void LoadFLAC(YAudioBuffer& buffer, YStream& stream);
    static void LoadMP3(YAudioBuffer& buffer, YStream& stream);
    static void LoadYAF(YAudioBuffer& buffer, YStream& stream);

    // The same, reading the file at the path; the file is closed whether or not they throw.
    static void LoadWAV(YAudioBuffer& buffer, const YString& path);
    static void LoadAIFF(YAudioBuffer& buffer, const YString& path);
    static void LoadFLAC(YAudioBuffer& buffer, const YString& path);
    static void LoadMP3(YAudioBuffer& buffer, const YString& path);
    static void LoadYAF(YAudioBuffer& buffer, const YString& path);
};
