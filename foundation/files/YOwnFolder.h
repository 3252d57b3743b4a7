// A folder of the user's own, reached from a base folder without following links: every
// component below the base is opened with O_NOFOLLOW from the one above it (made when missing)
// and must be a real folder that belongs to the user. Files are tested, written and removed
// through the folder's descriptor, so that no link at a name, and no folder swapped for a link,
// sends a write or a removal elsewhere.
#pragma once

#include "foundation/text/YString.h"

#include <cstddef>
#include <cstdint>
#include <string>

class YOwnFolder
{
public:
    // Opens base (links in the base's own path are the user's choice and followed) and then each
    // "/"-separated component of relative below it, made when missing. Throws YException
    // 'The folder "{0}" is a link or not a folder of your own; nothing is written through it.'
    // for a component that is a link, no folder or another user's, and the file messages when a
    // folder cannot be made or opened.
    YOwnFolder(const YString& base, const YString& relative);
    // A sub-folder of an open folder, under the same rules.
    YOwnFolder(const YOwnFolder& parent, const YString& name);
    ~YOwnFolder();
    YOwnFolder(const YOwnFolder&) = delete;
    YOwnFolder& operator=(const YOwnFolder&) = delete;

    const YString& GetPath() const { return Path; }
    // Whether anything (a link included) is at the name.
    bool Holds(const YString& name) const;
    // Writes the whole file under the name: a new file beside it, renamed over the name when
    // written; a link at the name is replaced, never followed. Throws the file messages.
    void WriteFile(const YString& name, const void* bytes, std::int64_t count);
    // Reads the whole regular file of the name (a link is not followed) when it holds at most
    // limit bytes; false, bytes empty, otherwise.
    bool ReadFile(const YString& name, std::size_t limit, std::string& bytes) const;
    // Removes the regular file of the name directly in the folder; a link, a folder or another
    // kind of file stays. True when it was removed.
    bool RemoveFile(const YString& name);

    static constexpr const char* LinkMessage =
        "The folder \"{0}\" is a link or not a folder of your own; nothing is written through it.";

private:
    // Opens (making it when missing) the component below the descriptor; throws as above.
    static int OpenBelow(int descriptor, const YString& name, const YString& path);

    YString Path;
    int Descriptor = -1;
};
