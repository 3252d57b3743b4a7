// An XML element, the one document type of the system: a name, one text value, attributes kept
// sorted by name, child elements in document order and optionally one attached object. An
// element owns its children, its attributes and (kind Owned) its attached object; a root is
// owned by whoever made it. Names are compared with YString::CompareNoCase. No lock: a tree
// belongs to one thread at a time.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "streams/xml/YAttribute.h"

#include <cstdint>

class YStream;
class YTextStreamWriter;
class YXmlEntityTable;

namespace YLibraryInternals
{
class YXMLParser;
}

class YXmlItem
{
public:
    // Binary value decoding modes of GetBinaryValueToMemory.
    enum BinaryMode : int
    {
        BinaryStrict = 0,   // a value of another length throws
        BinaryLenient = 1,  // the count that was decoded
        BinaryZeroFill = 2, // the rest of the buffer is zeroed
    };

    YXmlItem();
    explicit YXmlItem(const YString& name);
    // Deletes the attached object (kind Owned), the attributes and the whole subtree.
    ~YXmlItem();
    YXmlItem(const YXmlItem&) = delete;
    YXmlItem& operator=(const YXmlItem&) = delete;

    // Name, value and place in the tree

    const YString& GetName() const { return Name; }
    void SetName(const YString& name) { Name = name; }
    const YString& GetValue() const { return Value; }
    void SetValue(const YString& value) { Value = value; }
    YXmlItem* GetParent() const { return Parent; }
    YXmlItem* GetNextSibling() const { return NextSibling; }
    YXmlItem* GetPreviousSibling() const { return PreviousSibling; }
    int GetDepth() const { return Depth; }

    // Attributes

    // Replaces the value of the attribute with that name, or inserts a new one in name order.
    void SetAttribute(const YString& name, const YString& value);
    void RemoveAttribute(const YString& name);
    // Deletes every attribute.
    void RemoveAllAttributes();
    // Looks the name up and remembers the hit (or none) for GetAttribute.
    bool HasAttribute(const YString& name);
    // The value of the attribute found by the last HasAttribute; throws when that found none.
    const YString& GetAttribute() const;
    YString GetAttributeWithDefault(const YString& name, const YString& defaultValue) const;
    // Throws "Could not find required attribute ({0})." when the attribute is missing.
    YString GetRequiredAttribute(const YString& name) const;
    // The attribute with that name, or null.
    const YAttribute* FindAttribute(const YString& name) const;
    void SetAttributeInt(const YString& name, std::int32_t value);
    void SetIntegerAttribute(const YString& name, std::int64_t value);
    // "%.06f" of the value.
    void SetAttributeFloat(const YString& name, float value);
    const YList<YAttribute>& GetAttributes() const { return Attributes; }
    int GetAttributeCount() const { return Attributes.GetCount(); }

    // Children (the child with a name is the first one, in list order, whose name matches)

    int GetSubItemCount() const { return Children.GetCount(); }
    YXmlItem* GetSubItemAt(int index) const { return Children.At(index); }
    const YList<YXmlItem>& GetSubItems() const { return Children; }
    // Appends a new child with the name and an empty value.
    YXmlItem* AddSubItem(const YString& name);
    // Looks for the child and remembers the hit (or none) for GetSubItem.
    bool HasSubItem(const YString& name);
    // The child found by the last HasSubItem or HasSubItemRecursive; throws when that found none.
    YXmlItem* GetSubItem() const;
    // The first matching element of the subtree in document order; every element on the way
    // down remembers the hit.
    bool HasSubItemRecursive(const YString& name);
    YXmlItem* FindSubItem(const YString& name) const;
    // Throws "Could not find required subitem ({0})." when the child is missing.
    YXmlItem* GetRequiredSubItem(const YString& name) const;
    YXmlItem* GetOrAddSubItem(const YString& name);
    // The first child with the name whose attribute equals the value (without regard to case).
    YXmlItem* FindSubItemByAttribute(const YString& name, const YString& attribute, const YString& value) const;
    YXmlItem* GetOrAddSubItemByAttribute(const YString& name, const YString& attribute, const YString& value);
    void RemoveAllSubItems();
    void RemoveSubItems(const YString& name);
    // Unlinks and deletes the child at index; throws "Index out of range." outside the list.
    void RemoveSubItemAt(int index);
    // Elements with the name in the subtree below this one.
    int CountSubItemsRecursive(const YString& name) const;
    // Elements with the name below this one whose attribute A contains text A or whose
    // attribute B contains text B (FindNoCase; a missing attribute is the empty text).
    int CountMatchingSubItems(const YString& name, const YString& attributeA, const YString& textA,
                              const YString& attributeB, const YString& textB) const;
    // Orders the children by the value of their key attribute (empty when missing).
    void SortSubItems(const YString& keyAttribute);
    // With a parent: leaves the parent's list and is deleted. Without: deletes itself.
    void Delete();
    // Moves this element (never a copy) to the end of the new parent's children; without a new
    // parent it is only detached and then belongs to the caller. The depths of the element and
    // its subtree follow the new place. Throws "Index out of range." when the element is missing
    // from its parent's list, and refuses a new parent inside the element's own subtree.
    void SetParent(YXmlItem* parent);

    // Copying and merging

    // Deep copy of the other's name, value, attributes and subtree; parent, siblings, depth and
    // attached object stay this element's own.
    void Assign(const YXmlItem& other);
    // Appends copies of the source's children below this element, which takes parent and depth.
    void CopySubItems(const YXmlItem& source, YXmlItem* parent, int depth);
    // Mixes the other tree into this one with the shared random state; the matched children
    // of the other are removed from it.
    void MergeRandomly(YXmlItem& other, bool recurse);
    // Takes over name, value, attributes and children of the other element, which ends empty;
    // this element keeps its parent, depth and attached object (a load into a fresh element
    // that replaces the current content only once it succeeded).
    void TakeContent(YXmlItem& other);

    // Attached object

    // Hangs an object on the element; with kind Owned it is deleted with the element. An
    // earlier owned object is deleted first.
    void Attach(YObject* object, YItemType::Enum kind);
    YObject* GetAttachedObject() const { return AttachedObject; }

    // Reading

    // The most a document may hold (its text, inflated when compressed) unless the reader
    // names a limit of its own; a longer one throws "The data are larger than {0} bytes.".
    static constexpr std::int64_t MaximumDocumentSize = 32 << 20;
    // The most elements a document may hold; one more throws "The document holds more than {0}
    // elements." (256). With the tokenizer's bound on attributes (YMLParser::MaximumAttributes)
    // it keeps the tree a document builds to some hundred megabytes at most, however small the
    // document's bytes.
    static constexpr int MaximumElements = 250000;
    // The deepest nesting of elements a document may have (the root is level 1); deeper throws
    // "Elements are nested too deeply.", so that no tree is too deep for the recursive operations.
    static constexpr int MaximumNesting = 1000;

    // Reads one document from the stream's position: the element is cleared (its name stays)
    // and filled. False when the input held no markup. Parse errors throw (code 256), among
    // them an element that names an attribute twice (in any letter case, as the look-up
    // compares names), and so does a document longer than limit.
    bool LoadFromStream(YStream& stream, std::int64_t limit = MaximumDocumentSize);
    bool LoadFromFile(const YString& path, std::int64_t limit = MaximumDocumentSize);
    // Reads a zlib-compressed document, or a plain one when the data are no zlib stream. The
    // compressed data must end properly and the root element must be closed; neither the
    // compressed nor the inflated data may pass limit. Compressed data are inflated and checked
    // whole (stopping at the limit) before any of them is parsed. On any failure this throws and
    // the element keeps what it held before.
    void LoadFromCompressedStream(YStream& stream, std::int64_t limit = MaximumDocumentSize);

    // Writing

    // What a document of an element's subtree holds, against the reader's bounds: elements and
    // attributes (the element's own included) and the levels of nesting (1 for a leaf).
    struct DocumentCounts
    {
        std::int64_t Elements = 0;
        std::int64_t Attributes = 0;
        int Levels = 0;
    };
    DocumentCounts CountDocument() const;
    // Throws (code 256) when the reader would refuse a document of these counts and of that
    // many bytes: "{2} cannot be written: it would hold {0} elements, and at most {1} can be read
    // back." ({2} the subject, "The document" unless given, translated) and the same of
    // attributes (the declaration's two counted), levels of nesting and bytes (against limit).
    static void RequireReadable(const DocumentCounts& counts, std::int64_t bytes,
                                std::int64_t limit = MaximumDocumentSize, const char* subject = "The document");
    // The bytes the element's subtree takes in an indented document, written at the level depth
    // (the root is at 0), in the named encoding; and those of the whole document SaveToStream
    // writes of the element.
    std::int64_t MeasureIndented(int depth, const YString& encoding) const;
    std::int64_t MeasureDocument(bool compact, const YString& encoding) const;

    // The header line and the tree, indented or compact, in the named encoding. Names that XML
    // cannot hold are written with "_" in place of each character it refuses.
    void SaveToStream(YStream& stream, bool compact, const YString& encoding) const;
    // Replaces the file only when the whole document was written, and refuses (RequireReadable,
    // the file left as it was) a document that LoadFromFile would not read back.
    void SaveToFile(const YString& path, bool compact, const YString& encoding) const;
    // The compact document inside one zlib stream (level 9).
    void SaveCompressedToStream(YStream& stream, const YString& encoding) const;
    // As SaveToFile, for LoadFromCompressedStream.
    void SaveCompressedToFile(const YString& path, const YString& encoding) const;
    void WriteIndented(YTextStreamWriter& writer, const YXmlEntityTable& table, int depth) const;
    void WriteCompact(YTextStreamWriter& writer, const YXmlEntityTable& table, int depth) const;

    // Binary values: bytes as upper-case hexadecimal text, optionally of their zlib stream

    // Decodes the value into the target, then seeks the target back to where it stood.
    void GetBinaryValue(YStream& target, bool compressed) const;
    // The whole content of the source (rewound first) becomes the value.
    void SetBinaryValue(YStream& source, bool compressed);
    void SetBinaryValueFromMemory(const void* bytes, int length, bool compressed);
    // Decodes at most length bytes into buffer; returns the count (see BinaryMode).
    int GetBinaryValueToMemory(void* buffer, int length, bool compressed, int mode) const;

private:
    friend class YLibraryInternals::YXMLParser;

    // Finds the attribute's index by binary search, or -1.
    int FindAttributeIndex(const YString& name) const;
    int FindSubItemIndex(const YString& name) const;
    // Removes the child from the sibling chain (not from the list).
    void Unlink();
    void LinkSubItems();
    void DeleteSubItems();
    void ReleaseAttachedObject();
    // Clears attributes, value and children; the name stays.
    void ClearContent();
    void SetDepthRecursive(int depth);
    // One document from the stream; rootClosed tells whether the outermost element was closed.
    bool ReadDocument(YStream& stream, bool& rootClosed, std::int64_t limit);

    YXmlItem* Parent = nullptr;
    YXmlItem* NextSibling = nullptr;
    YXmlItem* PreviousSibling = nullptr;
    int Depth = 0;
    YList<YXmlItem> Children;
    YString Name;
    YString Value;
    YList<YAttribute> Attributes;
    YAttribute* AttributeCache = nullptr;
    YXmlItem* SubItemCache = nullptr;
    YItemType::Enum AttachedKind = YItemType::None;
    YObject* AttachedObject = nullptr;
};

// Sets the attribute to the number in general notation with 12 significant digits.
void StoreDouble(YXmlItem& element, const YString& name, double value);
// Fills the target from the source element, whose content is compressed hex text when the
// source has the attribute "compressed", else a plain copy.
void LoadCompressedContent(const YXmlItem& source, YXmlItem& target);
