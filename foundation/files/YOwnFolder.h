// A folder of the user's own, reached from a base folder without following links: every
// component below the base is opened with O_NOFOLLOW from the one above it (made when missing)
// and must be a real folder that belongs to the user. Files are tested, written and removed
// through the folder's descriptor, so that no link at a name, and no folder swapped for a link,
// sends a write or a removal elsewhere.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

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
    // Removes the regular files directly in the folder whose names end with the suffix (compared
    // ignoring case); links, folders and other files stay. Answers how many were removed.
    int RemoveFiles(const YString& suffix);

    static constexpr const char* LinkMessage =
        "The folder \"{0}\" is a link or not a folder of your own; nothing is written through it.";

private:
    // Opens (making it when missing) the component below the descriptor; throws as above.
    static int OpenBelow(int descriptor, const YString& name, const YString& path);

    YString Path;
    int Descriptor = -1;
};
