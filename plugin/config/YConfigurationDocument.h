// One configuration file on disk: an XML document with the root "Configuration", read afresh by
// every use and written whole after every change. A file that exists but cannot be read is
// never written over, saves replace the file only once the new one is complete, and changes of
// several processes are made one after another under a lock file beside the document.
#pragma once

#include "foundation/text/YString.h"

#include <functional>

class YXmlItem;

class YConfigurationDocument
{
public:
    explicit YConfigurationDocument(const YString& path);

    // Fills the root from the file; a missing, empty or unreadable file gives an empty root named
    // "Configuration". Answers false when the file exists but could not be read: such a root must
    // not be saved back.
    bool Load(YXmlItem& root) const;
    // Names the root "Configuration" and writes it as indented UTF-8 text, creating the folder when
    // needed. A failure throws and leaves the previous file as it was.
    void Save(YXmlItem& root) const;
    // Loads, changes and saves the document while holding the lock file. A file that cannot be
    // read throws (the file stays as it was) and change is not called.
    void Modify(const std::function<void(YXmlItem& root)>& change) const;

    // The text of a root attribute; false when the file or the attribute is missing.
    bool ReadAttribute(const YString& key, YString& value) const;

    const YString& GetPath() const { return Path; }
    // The lock file beside the document.
    YString GetLockPath() const;

private:
    YString Path;
};
