// Import and export of preset folders as ".ypresets" files, and the authors report, for the
// presets window's folder commands.
#include "presets/YPresetManagerBase.h"

#include "foundation/containers/YNameIndexTable.h"
#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YFileIterator.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YStringList.h"
#include "streams/files/YFileStream.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

bool IsElement(const YXmlItem& element, const char* name)
{
    return element.GetName().EqualsNoCase(name);
}

// Reads a preset file strictly (a document cut short fails), plain or zlib-compressed.
void ReadPresetFile(const YString& path, YXmlItem& tree)
{
    YFileStream file(path, YFileStream::FlagRead);
    tree.LoadFromCompressedStream(file);
}

// Puts the text in front of the "info" of every preset below the element.
void PrefixInformation(YXmlItem& element, const YString& text)
{
    for (YXmlItem* child : element.GetSubItems())
    {
        if (IsElement(*child, "preset"))
        {
            YString info = text + child->GetAttributeWithDefault("info", YString());
            info.Trim();
            child->SetAttribute("info", info);
        }
        else
        {
            PrefixInformation(*child, text);
        }
    }
}

// The greatest depth of an element in the subtree, counted from the element (0 for a leaf).
int GetSubtreeHeight(const YXmlItem& element)
{
    int height = 0;
    const int base = element.GetDepth();
    std::vector<const YXmlItem*> pending{&element};
    while (!pending.empty())
    {
        const YXmlItem* item = pending.back();
        pending.pop_back();
        height = std::max(height, item->GetDepth() - base);
        for (const YXmlItem* child : item->GetSubItems())
            pending.push_back(child);
    }
    return height;
}

// Refuses content whose children, put below the folder, would lie deeper than the library's
// reader accepts: the saved library would read as empty.
void RequireReadableDepth(const YXmlItem& folder, const YXmlItem& content)
{
    if (folder.GetDepth() + GetSubtreeHeight(content) >= YXmlItem::MaximumNesting)
        throw YException(YStringFormatter(YTranslateMessage("The presets are nested too deeply to be imported into "
                                                            "this folder: a library holds at most {0} levels."))
                             << YXmlItem::MaximumNesting,
                         YErrorStreamData);
}

// The library that holds a folder, as its preset file holds it: elements, attributes and bytes.
struct LibrarySize
{
    YXmlItem::DocumentCounts Counts;
    std::int64_t Bytes = 0;
};

LibrarySize MeasureLibrary(const YXmlItem& folder)
{
    const YXmlItem* root = &folder;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return {root->CountDocument(), root->MeasureDocument(false, "utf-8")};
}

// Refuses content that, packed in place of the folder's as a save packs it, would make the preset
// file one the library's reader refuses (too many elements or attributes, too long): the save
// would leave a file that reads as empty. Answers the library's size with the content.
LibrarySize RequireReadableSize(const LibrarySize& library, const YXmlItem& folder, YXmlItem& content)
{
    YPresetManagerBase::CompressPresets(content);
    const YXmlItem::DocumentCounts before = folder.CountDocument(), after = content.CountDocument();
    LibrarySize size = library;
    size.Counts.Elements += after.Elements - before.Elements;
    size.Counts.Attributes += after.Attributes - before.Attributes;
    size.Bytes +=
        content.MeasureIndented(folder.GetDepth(), "utf-8") - folder.MeasureIndented(folder.GetDepth(), "utf-8");
    YXmlItem::RequireReadable(size.Counts, size.Bytes, YXmlItem::MaximumDocumentSize,
                              "The presets cannot be imported into this folder: the preset file");
    return size;
}

// Adds every imported preset to the folder (MergePresets mode 2) through a copy, so that an
// imported folder without a name fails the whole file instead of leaving half of it.
int MergeIntoCopy(YXmlItem& folder, YXmlItem& imported, bool categorise, LibrarySize& library)
{
    YXmlItem merged;
    merged.Assign(folder);
    const int count = YPresetManagerBase::MergePresets(merged, imported, -1, 2, categorise);
    RequireReadableDepth(folder, merged);
    library = RequireReadableSize(library, folder, merged);
    folder.TakeContent(merged);
    return count;
}

// Saves through save; when that fails, the folder gets back what it held before and the failure
// propagates.
void SaveOrRestore(YXmlItem& folder, YXmlItem& previous, const std::function<void()>& save)
{
    try
    {
        save();
    }
    catch (...)
    {
        folder.TakeContent(previous);
        throw;
    }
}

struct AuthorCount
{
    YString Name;
    int Count = 0;
};

void CountAuthors(const YXmlItem& element, int& total, int& undefined, YNameIndexTable& index,
                  std::vector<AuthorCount>& authors)
{
    static const YString key = "Author: ";
    for (const YXmlItem* child : element.GetSubItems())
    {
        if (IsElement(*child, "preset"))
        {
            ++total;
            const YString info = child->GetAttributeWithDefault("info", YString());
            const int found = info.FindNoCase(key);
            if (found < 0)
            {
                ++undefined;
            }
            else
            {
                const int start = found + key.GetLength();
                const int end = info.FindCharacter(10, start);
                const YString author = info.Mid(start, (end < 0 ? info.GetLength() : end) - start);
                int slot = 0;
                if (index.FindValue(author, slot))
                {
                    ++authors[static_cast<size_t>(slot)].Count;
                }
                else
                {
                    index.Add(author, static_cast<int>(authors.size()));
                    authors.push_back({author, 1});
                }
            }
        }
        CountAuthors(*child, total, undefined, index, authors);
    }
}

} // namespace

void YPresetManagerBase::GetPresetFileFilter(YString& description, YString& extensions)
{
    description = YTranslateMessage("Preset files");
    extensions = "ypresets";
}

void YPresetManagerBase::ExportFolder(const YXmlItem& folder, const YString& path)
{
    folder.SaveToFile(path, false, "utf-8");
}

int YPresetManagerBase::ImportFile(YXmlItem& folder, const YString& path, bool replace, const YString& info)
{
    RequireReadableFile();
    YXmlItem imported;
    ReadPresetFile(path, imported);
    if (!info.IsEmpty())
        PrefixInformation(imported, info);
    LibrarySize library = MeasureLibrary(folder);
    YXmlItem previous;
    previous.Assign(folder);
    int count;
    if (replace)
    {
        RequireReadableDepth(folder, imported);
        YXmlItem replaced;
        replaced.Assign(folder);
        replaced.RemoveAllSubItems();
        replaced.CopySubItems(imported, nullptr, 0);
        RequireReadableSize(library, folder, replaced);
        folder.TakeContent(replaced);
        count = folder.CountSubItemsRecursive("preset");
    }
    else
    {
        count = MergeIntoCopy(folder, imported, false, library);
    }
    SaveOrRestore(folder, previous, [this] { SaveXML(); });
    return count;
}

int YPresetManagerBase::ImportAllFiles(YXmlItem& folder, const YString& directory, YControl* parent)
{
    RequireReadableFile();
    YString description;
    YString extensions;
    GetPresetFileFilter(description, extensions);
    YStringList extensionList;
    extensions.Split(';', extensionList);
    YFileTypeFilter filter;
    filter.AddType(extensionList);
    YStringList files;
    YFile::GetFileList(false, true, YString(), directory, true, files, &filter);
    std::vector<YString> sorted(files.begin(), files.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const YString& a, const YString& b) { return YString::CompareNoCase(a, b) < 0; });
    LibrarySize library = MeasureLibrary(folder);
    YXmlItem previous;
    previous.Assign(folder);
    int total = 0;
    BeginProgress(parent, YTranslateMessage("Importing presets"), static_cast<int>(sorted.size()));
    try
    {
        for (const YString& file : sorted)
        {
            AdvanceProgress();
            try
            {
                YXmlItem imported;
                ReadPresetFile(file, imported);
                total += MergeIntoCopy(folder, imported, true, library);
            }
            catch (const YException& exception)
            {
                ShowError(exception.GetMessage(), parent);
            }
        }
    }
    catch (...)
    {
        // A cancel keeps nothing of the files imported so far.
        EndProgress();
        folder.TakeContent(previous);
        throw;
    }
    EndProgress();
    SaveOrRestore(folder, previous, [this] { SaveXML(); });
    return total;
}

YString YPresetManagerBase::MakeAuthorsReport(const YXmlItem& folder)
{
    int total = 0;
    int undefined = 0;
    YNameIndexTable index;
    std::vector<AuthorCount> authors;
    CountAuthors(folder, total, undefined, index, authors);
    std::stable_sort(authors.begin(), authors.end(),
                     [](const AuthorCount& a, const AuthorCount& b)
                     { return YString::CompareNoCase(a.Name, b.Name) < 0; });
    YString report = YStringFormatter("Total: {0}\nUndefined: {1}\n") << total << undefined;
    report += "\n";
    for (size_t i = 0; i < authors.size(); ++i)
    {
        if (i > 0)
            report += "\n";
        report += authors[i].Name + ": " + YString::FromInteger(authors[i].Count);
    }
    return report;
}
