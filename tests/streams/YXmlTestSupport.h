// Helpers of the XML and resource-library tests: documents from and to text, tree comparison
// and the external checkers (xmllint, python3's zlib).
#pragma once

#include "YStreamTestSupport.h"

#include "streams/xml/YXmlItem.h"

#include <string>

// Loads the UTF-8 text into the element through LoadFromStream; returns its result.
bool LoadXmlText(YXmlItem& element, const std::string& text);
// The document as written by SaveToStream in UTF-8.
std::string SaveXmlText(const YXmlItem& element, bool compact);
// Expects equal names, values, attributes (in order) and subtrees.
void ExpectSameTree(const YXmlItem& expected, const YXmlItem& actual);
// A UTF-8 text as a YString.
YString FromUTF8(const std::string& text);
// Runs xmllint --noout over the bytes; what it reports (empty for a well-formed document).
std::string XmllintProblems(const Bytes& document, const YTempFolder& folder);
// Inflates zlib bytes with python3; the decompressed bytes (empty when python3 failed).
Bytes InflateWithPython(const Bytes& packed, const YTempFolder& folder);
