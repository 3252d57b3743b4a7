// Reads MPEG audio (layers I to III) into a YAudioBuffer through libmad's synchronous decoder
// run over the whole file in memory. The reader owns the file's bytes and the decoded samples
// for one load.
#pragma once

#include <cstdint>
#include <vector>

class YAudioBuffer;
class YStream;

class YMP3Reader
{
public:
    // Releases the buffer's channels and replaces them with the frames decoded from the
    // stream's position on. Damaged frames are skipped; a stream without any decodable frame
    // leaves the buffer empty. A stereo stream with mono frames gets the mono samples in both
    // channels.
    static void Load(YAudioBuffer& buffer, YStream& stream);

    // libmad's call-backs; the client data is the reader.
    struct Callbacks;

private:
    // Appends one decoded frame; false when the samples would not fit a buffer.
    bool AppendFrame(const int32_t* const* samples, int channels, int frames, int sampleRate);
    void Fill(YAudioBuffer& buffer) const;

    std::vector<uint8_t> Data; // the whole stream, followed by libmad's guard bytes
    bool DataDelivered = false;
    bool Failed = false;
    int ChannelCount = 0; // the most channels of any frame
    int SampleRate = 0;   // the last frame's rate
    // The channels in use always hold the same number of samples.
    std::vector<float> Channels[2];
};
