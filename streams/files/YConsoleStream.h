// The process's standard input and output as a stream; the module object makes one at start-up.
// Text goes out in UTF-8. Standard input and output are never closed.
#pragma once

#include "streams/files/YStdFileStream.h"

class YConsoleStream : public YStdFileStream
{
public:
    YConsoleStream();
    // Over other handles that the caller keeps and closes (pipes, files).
    YConsoleStream(FILE* input, FILE* output);

    void Write(const void* bytes, int count) override;
    // Reads until count bytes arrived or the input ended.
    int Read(void* buffer, int count) override;
    // One input line without its line feed and carriage returns; 1 when the line is longer
    // than the buffer, 2 at the end of the input.
    int ReadLine(char* buffer, int size) override;
    void WriteString(const YString& text) override;
    void WriteLine(const YString& text) override;
};
