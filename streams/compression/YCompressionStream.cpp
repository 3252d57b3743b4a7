/*
 * Drives a subclass's engine in one direction. Write hands the caller's bytes to the engine and
 * drains the output into the target in OutputSize chunks. Finish writes the rest and ends the
 * engine. Read refills the input area from the source and decompresses straight into the caller's
 * buffer until that buffer is full or the data end. Init must come before any transfer, and a
 * compressor must be finished before Close.
 */
#include "streams/compression/YCompressionStream.h"

#include "streams/YStreamErrors.h"

YCompressionStream::YCompressionStream(const char* unterminated, unsigned char* input, int inputSize,
                                       unsigned char* output, int outputSize)
    : Unterminated(unterminated), Input(input), InputSize(inputSize), Output(output), OutputSize(outputSize)
{
}

void YCompressionStream::Init(YStream* target, bool compress, int quality)
{
    // Closing first releases any previous engine, and it throws for a compressor that was never
    // finished.
    Close();
    Compressing = compress;
    Target = target;
    Total = 0;
    Ended = false;
    // With a null target no engine starts, so every transfer throws until Init is called again
    // with a target.
    if (target)
        StartEngine(compress, quality);
}

void YCompressionStream::Write(const void* bytes, int count)
{
    RequireState(true);
    if (count <= 0)
        return;
    SetEngineInput(bytes, count);
    CompressAll(false);
    Total += count;
}

void YCompressionStream::Finish()
{
    RequireState(true);
    SetEngineInput(nullptr, 0);
    CompressAll(true);
    EndEngine();
}

void YCompressionStream::CompressAll(bool finish)
{
    bool more;
    do
    {
        SetEngineOutput(Output, OutputSize);
        more = CompressPass(finish);
        int produced = OutputSize - EngineOutputLeft();
        if (produced > 0)
            Target->Write(Output, produced);
    } while (more);
}

int YCompressionStream::Read(void* buffer, int count)
{
    RequireState(false);
    if (count <= 0 || Ended)
        return 0;
    SetEngineOutput(buffer, count);
    do
    {
        if (EngineInputLeft() == 0)
        {
            int got = Target->Read(Input, InputSize);
            // The source ran out before the engine reached the end of the compressed data.
            if (got <= 0)
                YThrowStreamError("Source compressed stream has invalid content.", YErrorGeneral);
            SetEngineInput(Input, got);
        }
        if (DecompressPass())
        {
            Ended = true;
            break;
        }
    } while (EngineOutputLeft() > 0);
    int delivered = count - EngineOutputLeft();
    Total += delivered;
    return delivered;
}

void YCompressionStream::Flush()
{
    if (Target)
        Target->Flush();
}

void YCompressionStream::Close()
{
    if (!Target)
        return;
    // HasEngine stays true until Finish ends the engine, which is how an unfinished compressor is
    // recognised.
    if (Compressing && HasEngine())
        YThrowStreamError(Unterminated, YErrorStreamData);
    EndEngine();
    Target = nullptr;
}

void YCompressionStream::RequireState(bool compressing)
{
    if (!HasEngine() || !Target)
        YThrowStreamError("The compression stream has not been initialized.", YErrorStreamNotOpen);
    if (compressing != Compressing)
        ThrowMissingService(compressing ? "write to stream" : "read from stream");
}
