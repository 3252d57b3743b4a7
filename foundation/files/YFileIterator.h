// Reading one folder's entries: YFileIterator walks a folder one level deep and keeps the
// entries that its wishes and its file-type filter accept. The filter and the folder callback
// belong to the caller; the iterator only reads them.
#pragma once

#include "foundation/text/YStringList.h"

#include <vector>

// One entry of a folder.
struct YFileEntry
{
    YString Name;
    // A folder, or a link to one.
    bool IsFolder = false;
    // A symbolic link (listings do not descend into linked folders).
    bool IsLink = false;
};

// File types by extension. A file passes when its extension is in one type's list (compared
// with CompareNoCase), or when a type has an empty list (it admits every file). Folders are
// never filtered.
class YFileTypeFilter
{
public:
    // Adds a type with its extensions (without "."); they are sorted here.
    void AddType(const YStringList& extensions);
    bool Passes(const YString& fileName) const;

private:
    std::vector<YStringList> Types;
};

// Asked before a listing reads a folder: false skips the folder.
class YFolderCallback
{
public:
    virtual bool AcceptFolder(const YString& folder) = 0;

protected:
    ~YFolderCallback() = default;
};

class YFileIterator
{
public:
    // Opens the folder; throws "Could not access path "{0}" to get file list." when it cannot.
    YFileIterator(const YString& folder, bool wantFolders, bool wantFiles, const YFileTypeFilter* filter);
    ~YFileIterator();
    YFileIterator(const YFileIterator&) = delete;
    YFileIterator& operator=(const YFileIterator&) = delete;

    // The next accepted entry; false at the end. A read error throws the opening message.
    bool Next(YFileEntry& entry);
    // Whether the wishes and the filter take the entry.
    bool Accept(const YFileEntry& entry) const;

private:
    YString Folder;
    bool WantFolders;
    bool WantFiles;
    const YFileTypeFilter* Filter;
    // The platform's folder stream (a DIR).
    void* Handle = nullptr;
};
