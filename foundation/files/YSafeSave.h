// Saving a file so that a failed save never destroys the previous one: the bytes go to a new
// temporary file in the same folder (a YFileReplacement), which replaces the file only when
// Commit succeeds. The object owns the temporary file and removes it unless it was committed.
#pragma once

#include "foundation/files/YFileReplacement.h"
#include "foundation/text/YString.h"

#include <cstdint>

class YSafeSave
{
public:
    // Creates the temporary file beside the path. Failure throws 'File "{0}" could not be
    // created. Make sure there is no write-protected file already existing.', or 'File "{0}"
    // could not be created: the file name is too long.' (code 257).
    explicit YSafeSave(const YString& path);
    // Removes the temporary file when Commit did not succeed.
    ~YSafeSave();
    YSafeSave(const YSafeSave&) = delete;
    YSafeSave& operator=(const YSafeSave&) = delete;

    // Appends bytes to the temporary file; failure throws 'Could not write to file "{0}".'
    // (code 256).
    void Write(const void* bytes, std::int64_t count);
    // Makes the bytes durable and renames the temporary file over the path. Failure throws
    // 'Could not write to file "{0}".' (code 256) and leaves the previous file as it was.
    void Commit();
    // Drops the temporary file; the previous file stays.
    void Abandon();

    // The open descriptor of the temporary file (for writers that write themselves); -1 after
    // Commit or Abandon.
    int GetDescriptor() const { return Descriptor; }
    const YString& GetPath() const { return Path; }
    YString GetTemporaryPath() const;

private:
    YString Path;
    YFileReplacement Replacement;
    int Descriptor = -1;
};
