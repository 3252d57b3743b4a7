/*
 * Reads and writes the handles given at construction through C stdio. Line reading strips line
 * feeds and carriage returns and reports whether the line ended.
 */
#include "streams/files/YConsoleStream.h"

#include <cstring>

YConsoleStream::YConsoleStream() : YStdFileStream(stdin, stdout) {}

YConsoleStream::YConsoleStream(FILE* input, FILE* output) : YStdFileStream(input, output) {}

void YConsoleStream::Write(const void* bytes, int count)
{
    RequireOpen();
    if (count > 0)
        fwrite(bytes, 1, static_cast<size_t>(count), GetWriteFile());
}

int YConsoleStream::Read(void* buffer, int count)
{
    RequireOpen();
    if (count <= 0)
        return 0;
    return static_cast<int>(fread(buffer, 1, static_cast<size_t>(count), GetReadFile()));
}

int YConsoleStream::ReadLine(char* buffer, int size)
{
    RequireOpen();
    // A buffer smaller than two bytes has no room for a character besides the terminator, so it is
    // emptied and reported as continuing.
    if (size < 2)
    {
        if (size > 0)
            buffer[0] = 0;
        return YLineContinues;
    }
    if (!fgets(buffer, size, GetReadFile()))
    {
        buffer[0] = 0;
        return YLineAtEnd;
    }
    int length = static_cast<int>(std::strlen(buffer));
    bool complete = length > 0 && buffer[length - 1] == '\n';
    if (complete)
        buffer[--length] = 0;
    // Carriage returns are removed anywhere in the line, not only before the line feed.
    int kept = 0;
    for (int i = 0; i < length; ++i)
        if (buffer[i] != '\r')
            buffer[kept++] = buffer[i];
    buffer[kept] = 0;
    // A line that filled the buffer without a line feed continues; a shorter line without one
    // ended at the end of the input.
    if (!complete && length == size - 1)
        return YLineContinues;
    return YLineComplete;
}

void YConsoleStream::WriteString(const YString& text)
{
    YCHARBuffer bytes = text.ToUTF8(false);
    Write(bytes.GetData(), bytes.GetSize());
}

void YConsoleStream::WriteLine(const YString& text)
{
    WriteString(text);
    Write("\n", 1);
}
