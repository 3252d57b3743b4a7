// A file the render host writes (the WAV output, a saved state). A regular file is written to a
// temporary file beside it that replaces it only on Close; a FIFO, a pipe, a terminal or a device
// is written in place. Every wait for one (a FIFO's reader, room in a pipe) ends with a signal
// (YRenderWaits). A failed write names its cause ("Broken pipe", "No space left on device").
#pragma once

#include "foundation/files/YFileReplacement.h"
#include "streams/YStream.h"

#include <string>

class YRenderOutputFile : public YStream
{
public:
    // Opens the file; throws YException when it cannot be created, or "The render was
    // interrupted." when a signal came while it waited for a FIFO's reader.
    explicit YRenderOutputFile(const std::string& path);
    // Discards a file that was not closed: the previous one stays.
    ~YRenderOutputFile() override;
    YRenderOutputFile(const YRenderOutputFile&) = delete;
    YRenderOutputFile& operator=(const YRenderOutputFile&) = delete;

    void Write(const void* bytes, int count) override;
    void Seek(std::int64_t offset, int origin) override;
    std::int64_t GetPosition() override;
    // Writes the data to the disk (nothing to do for a pipe or a device).
    void Flush() override;
    bool IsOpen() override { return Descriptor >= 0; }
    // Completes the file: a regular one replaces the previous file now. Throws YException when
    // a write failed before or the file cannot be completed; the previous file is then kept.
    void Close();

    // How long a FIFO without a reader is left before it is opened again, in milliseconds.
    static constexpr int ReaderRetryMilliseconds = 20;

private:
    [[noreturn]] void FailWrite(int error);

    std::string Path; // as the messages name it: from the root
    int Descriptor = -1;
    bool Failed = false;
    YFileReplacement Replacement;
};
