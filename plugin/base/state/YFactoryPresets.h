// The factory presets of a plug-in: a document of "preset" elements, from the module resource
// "ypresets", a file or a stream. The plug-in owns one; main thread only.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"

#include <memory>

class YStream;
class YXmlItem;

class YFactoryPresets
{
public:
    // Empty: a document without presets.
    YFactoryPresets();
    ~YFactoryPresets();
    YFactoryPresets(const YFactoryPresets&) = delete;
    YFactoryPresets& operator=(const YFactoryPresets&) = delete;

    // Replaces the presets by the "preset" elements of a document; a document that cannot be read
    // leaves the presets as they were and throws.
    void LoadFromStream(YStream& stream);
    // The same from a file; a missing file changes nothing, a YException ends the operation.
    void LoadFromFile(const YString& path);
    // The module resource "ypresets"; none when it is missing or broken.
    void LoadFromModule();

    int GetCount() const { return Presets.GetCount(); }
    YXmlItem* At(int index) const { return Presets.At(index); }
    const YXmlItem& GetDocument() const { return *Document; }

private:
    std::unique_ptr<YXmlItem> Document;
    YPointerList<YXmlItem> Presets; // elements of Document
};
