// Helpers of the value tests: XML elements through the writer and reader.
#pragma once

#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <initializer_list>
#include <memory>
#include <utility>

// The element after a trip through the XML writer and reader.
inline std::unique_ptr<YXmlItem> ThroughText(const YXmlItem& element)
{
    YMemoryStream stream;
    element.SaveToStream(stream, false, "utf-8");
    stream.Seek(0, 0);
    auto copy = std::make_unique<YXmlItem>();
    copy->LoadFromStream(stream);
    return copy;
}

// A definition element with the attributes.
inline std::unique_ptr<YXmlItem> Element(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    auto element = std::make_unique<YXmlItem>(YString("value"));
    for (const auto& [name, text] : attributes)
        element->SetAttribute(name, text);
    return element;
}
