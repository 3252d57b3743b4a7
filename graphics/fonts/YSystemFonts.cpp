/*
 * Keeps one process-wide list of the faces found in the font folders and answers lookups by family
 * and style. Lookups go first to an XML cache file whose root attributes map a request key to a
 * font path, then to the list and the substitution table. GetSystemFontList scans once; the scan
 * appends each readable face and stable-sorts by CompareFontDescriptors so that FindFirstOfName
 * can binary-search. A cached path is used only while IsAcceptableSystemFontPath accepts it, and
 * every save first drops the entries it rejects.
 */
#include "graphics/fonts/YSystemFonts.h"

#include <algorithm>
#include <optional>

#include "graphics/fonts/YFreeTypeFunctions.h"

#include <sys/stat.h>

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/fonts/YFontEngine.h"
#include "streams/xml/YXmlItem.h"

namespace
{

const char* const CacheFileName = "SystemFonts.cache";
const char* const CacheRootName = "YSystemFontCache";

// Families of other systems and the installed families that stand in for them, in order.
struct YFamilySubstitute
{
    const char* Name;
    // Unused slots are null and skipped by GetFontFamilySubstitutes.
    const char* Substitutes[2];
};

const YFamilySubstitute FamilySubstitutes[] = {
    {"Arial", {"DejaVu Sans", nullptr}},
    {"Helvetica", {"DejaVu Sans", nullptr}},
    {"Tahoma", {"DejaVu Sans", nullptr}},
    {"Geneva", {"DejaVu Sans", nullptr}},
    {"Verdana", {"DejaVu Sans", nullptr}},
    {"Lucida Grande", {"DejaVu Sans", nullptr}},
    {"Lucinda Grande", {"DejaVu Sans", nullptr}},
    {"Lucinda Sans", {"DejaVu Sans", nullptr}},
    {"Lucida Sans Unicode", {"DejaVu Sans", nullptr}},
    {"Lucinda Sans Unicode", {"DejaVu Sans", nullptr}},
    {"Arial Narrow", {"DejaVu Sans Condensed", "DejaVu Sans"}},
    {"Courier", {"DejaVu Sans Mono", nullptr}},
    {"Courier New", {"DejaVu Sans Mono", nullptr}},
    {"Monaco", {"DejaVu Sans Mono", nullptr}},
    {"Menlo", {"DejaVu Sans Mono", nullptr}},
    {"MS Serif", {"DejaVu Serif", nullptr}},
    {"New York", {"DejaVu Serif", nullptr}},
    {"Times", {"DejaVu Serif", nullptr}},
    {"Times New Roman", {"DejaVu Serif", nullptr}},
};

YFontDescriptorList List;
// Set before scanning, so a failed scan is not repeated until ClearSystemFontList.
bool Scanned = false;
std::optional<YStringList> FolderOverride;

int StyleWeight(const YFontDescriptor& descriptor)
{
    // Italic and bold weigh the same, so the stable sort keeps their scan order.
    return (descriptor.IsItalic() ? 1 : 0) + (descriptor.IsBold() ? 1 : 0);
}

bool IsFontExtension(const YString& path)
{
    // Only the text after the last dot counts, without regard to case: "a.TTF" passes, "a.ttf.bak"
    // fails.
    const int dot = path.FindLastCharacter('.');
    if (dot < 0)
        return false;
    const YString extension = path.Mid(dot + 1);
    return extension.EqualsNoCase("ttf") || extension.EqualsNoCase("otf") || extension.EqualsNoCase("ttc");
}

bool IsRegularFile(const YString& path)
{
    struct stat info;
    // stat follows links: a link to a regular file counts; folders, pipes and dangling links do
    // not.
    return ::stat(ToSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A path whose parts are all real names: no empty, "." or ".." part.
bool HasPlainParts(const YString& path)
{
    int start = 0;
    // Runs one past the end so the last part is checked too; "a/", "a//b" and an empty path fail
    // on an empty part.
    for (int i = 0; i <= path.GetLength(); ++i)
    {
        if (i < path.GetLength() && path[i] != '/')
            continue;
        const YString part = path.Mid(start, i - start);
        if (part.IsEmpty() || part == "." || part == "..")
            return false;
        start = i + 1;
    }
    return true;
}

// The first entry of the list with the name (binary search, then back to the first of them),
// or -1.
int FindFirstOfName(const YString& name)
{
    int low = 0;
    int high = static_cast<int>(List.size()) - 1;
    int found = -1;
    while (low <= high)
    {
        // Any equal entry may be hit: for names A, B, B, B, C and B the search lands on 2 and the
        // walk back returns 1.
        const int middle = (low + high) / 2;
        const int c = YString::CompareNoCase(List[static_cast<size_t>(middle)]->Name, name);
        if (c == 0)
        {
            found = middle;
            break;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    while (found > 0 && YString::CompareNoCase(List[static_cast<size_t>(found - 1)]->Name, name) == 0)
        --found;
    return found;
}

// True when something stands at the path (a link counts, also when it leads nowhere).
bool Occupied(const YString& path)
{
    struct stat info;
    // lstat does not follow links, so a dangling link counts as occupied and SaveCache leaves it
    // in place.
    return ::lstat(ToSystemPath(path).c_str(), &info) == 0;
}

// The cache document, empty when the file is missing, damaged, has another root or is no
// regular file (a pipe there would block the read).
std::unique_ptr<YXmlItem> LoadCache(const YString& path)
{
    auto cache = std::make_unique<YXmlItem>(CacheRootName);
    try
    {
        // A failed or partial load is never returned; a fresh empty document replaces it.
        if (IsRegularFile(path) && cache->LoadFromFile(path) && cache->GetName().EqualsNoCase(CacheRootName))
            return cache;
    }
    catch (const YException&)
    {
    }
    return std::make_unique<YXmlItem>(CacheRootName);
}

// Drops every remembered path that may no longer be opened.
void DropStaleEntries(YXmlItem& cache)
{
    // Names are collected first and removed afterwards, so removing does not shift attributes
    // still being iterated.
    YStringList stale;
    for (int i = 0; i < cache.GetAttributeCount(); ++i)
    {
        const YAttribute& attribute = *cache.GetAttributes()[i];
        if (!IsAcceptableSystemFontPath(attribute.Value))
            stale.Add(attribute.Name);
    }
    for (int i = 0; i < stale.GetCount(); ++i)
        cache.RemoveAttribute(stale[i]);
}

// Writes the cache; a failure keeps the previous file and is not reported. Only a regular file
// (or the regular file a link leads to) is replaced: whatever else stands at the path stays.
void SaveCache(YXmlItem& cache, const YString& path)
{
    try
    {
        // A missing path is written; a dangling link or a file that is not regular is left
        // untouched.
        if (Occupied(path) && !IsRegularFile(path))
            return;
        DropStaleEntries(cache);
        cache.SaveToFile(path, false, "utf-8");
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        // Other exceptions are reported, not rethrown, so a lookup that found a font still
        // succeeds.
        ReportSystemException(MakeSystemExceptionText("GetSystemFontDescriptor save cache"));
    }
}

[[noreturn]] void ThrowNotFound(const char* pattern, const YString& name)
{
    throw YException(YStringFormatter(YTranslateMessage(pattern)) << name);
}

} // namespace

YStringList GetSystemFontFolders()
{
    if (FolderOverride)
        return *FolderOverride;
    YStringList folders;
    folders.Add("/usr/share/fonts");
    folders.Add("/usr/local/share/fonts");
    // Home folders pass through NormalizePath like the override folders, so the prefix checks
    // compare normalized paths.
    folders.Add(NormalizePath("~/.local/share/fonts"));
    folders.Add(NormalizePath("~/.fonts"));
    const YString machineData = GetSpecialFolderPath(YFolderMachineData);
    if (!machineData.IsEmpty())
        folders.Add(JoinPath(machineData, "Fonts"));
    return folders;
}

void SetSystemFontFolders(const YStringList* folders)
{
    if (folders != nullptr)
    {
        YStringList normalized;
        for (int i = 0; i < folders->GetCount(); ++i)
            normalized.Add(NormalizePath((*folders)[i]));
        FolderOverride = normalized;
    }
    else
    {
        FolderOverride.reset();
    }
    // The next lookup scans the new folders; cached paths outside them stop being accepted at
    // once.
    ClearSystemFontList();
}

void ClearSystemFontList()
{
    List.clear();
    Scanned = false;
}

int CompareFontDescriptors(const YFontDescriptor& a, const YFontDescriptor& b)
{
    const int c = YString::CompareNoCase(a.Name, b.Name);
    // For equal names the lower weight sorts first, so a family's regular face precedes its italic
    // and bold ones.
    return c != 0 ? c : StyleWeight(a) - StyleWeight(b);
}

void ScanSystemFonts()
{
    try
    {
        // Every font file of the folders, each folder with its sub-folders.
        YStringList extensions;
        SplitString("ttf;otf;ttc", ';', extensions);
        YFileTypeFilter filter;
        filter.AddType(extensions);
        YStringList files;
        const YStringList folders = GetSystemFontFolders();
        for (int i = 0; i < folders.GetCount(); ++i)
            YFile::GetFileList(false, true, YString(), folders[i], true, files, &filter);

        // The first face of each file that FreeType opens and that has a family name.
        FT_Library library = YFontEngine::GetLibrary();
        for (int i = 0; i < files.GetCount(); ++i)
        {
            // The filter matched names only, so folders or pipes that carry a font extension are
            // skipped.
            if (!IsRegularFile(files[i]))
                continue;
            FT_Face face = nullptr;
            // Face index 0: a collection contributes only its first face; files FreeType refuses
            // are skipped.
            if (YFreeType().FT_New_Face(library, ToSystemPath(files[i]).c_str(), 0, &face) != 0)
                continue;
            auto descriptor = std::make_unique<YFontDescriptor>();
            descriptor->Path = files[i];
            try
            {
                // A face without a family name throws; the face is closed and no descriptor is
                // added.
                descriptor->SetFromFace(face);
            }
            catch (const YException&)
            {
                YFreeType().FT_Done_Face(face);
                continue;
            }
            YFreeType().FT_Done_Face(face);
            List.push_back(std::move(descriptor));
        }
    }
    catch (...)
    {
        // A failure ends the scan but keeps the descriptors appended so far, which are still
        // sorted.
        ReportSystemException(MakeSystemExceptionText("YFont::ReScanSystemFonts"));
    }
    std::stable_sort(List.begin(), List.end(),
                     [](const auto& a, const auto& b) { return CompareFontDescriptors(*a, *b) < 0; });
}

const YFontDescriptorList& GetSystemFontList()
{
    if (!Scanned)
    {
        Scanned = true;
        ScanSystemFonts();
    }
    return List;
}

YStringList GetFontFamilySubstitutes(const YString& name)
{
    YStringList substitutes;
    for (const YFamilySubstitute& entry : FamilySubstitutes)
    {
        // Matches without regard to case; the families come back in the order the entry lists
        // them.
        if (!name.EqualsNoCase(entry.Name))
            continue;
        for (const char* substitute : entry.Substitutes)
        {
            if (substitute != nullptr)
                substitutes.Add(substitute);
        }
    }
    return substitutes;
}

YString GetSystemFontCachePath()
{
    const YString path = JoinPath(GetSpecialFolderPath(YFolderUserData), CacheFileName);
    // The machine-wide copy is copied only when the user file is missing; a failed copy is ignored
    // and the user path is returned anyway.
    if (!PathExists(path))
    {
        try
        {
            const YString machineData = GetSpecialFolderPath(YFolderMachineData);
            const YString global = machineData.IsEmpty() ? YString() : JoinPath(machineData, CacheFileName);
            if (!global.IsEmpty() && IsRegularFile(global))
                CopyFileOrFolder(global, path);
        }
        catch (const YException&)
        {
        }
    }
    return path;
}

YString MakeSystemFontKey(const YString& name, bool bold, bool italic)
{
    YString key;
    for (int i = 0; i < name.GetLength(); ++i)
    {
        // Only ASCII letters and digits stay: "3D Sans", bold, not italic gives "3DSansB0", then
        // "_3DSansB0" below.
        const unsigned short c = name[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
    }
    key += bold ? "B" : "0";
    key += italic ? "I" : "0";
    // The two style characters ensure that key[0] exists even for a name with no ASCII letters or
    // digits.
    if (key[0] >= '0' && key[0] <= '9')
        key.InsertCharacter(0, '_');
    return key;
}

bool IsAcceptableSystemFontPath(const YString& path)
{
    // The leading '/' is cut before HasPlainParts, so "/usr/./a.ttf" and paths with "//" fail.
    if (path.IsEmpty() || path[0] != '/' || !HasPlainParts(path.Mid(1)) || !IsFontExtension(path))
        return false;
    const YStringList folders = GetSystemFontFolders();
    bool inside = false;
    for (int i = 0; i < folders.GetCount() && !inside; ++i)
    {
        YString prefix = folders[i];
        // Appending '/' makes a folder match whole parts only: prefix "/f/" takes "/f/a.ttf" but
        // not "/fx/a.ttf".
        if (prefix.IsEmpty() || prefix[prefix.GetLength() - 1] != '/')
            prefix += "/";
        // The comparison is case-sensitive, and the path must be longer than the prefix, so the
        // folder itself fails.
        inside = path.GetLength() > prefix.GetLength() && YString::Compare(path, 0, prefix, 0, prefix.GetLength()) == 0;
    }
    return inside && IsRegularFile(path);
}

void GetSystemFontDescriptor(const YString& name, bool bold, bool italic, bool allowOtherStyle,
                             YFontDescriptor& descriptor)
{
    // A remembered answer, when its file may still be opened.
    const YString cachePath = GetSystemFontCachePath();
    // Requests that differ only in case or punctuation share one cache entry.
    const YString key = MakeSystemFontKey(name, bold, italic);
    std::unique_ptr<YXmlItem> cache = LoadCache(cachePath);
    bool changed = false;
    if (cache->HasAttribute(key))
    {
        const YString path = cache->GetAttribute();
        // A rejected cached path is removed, and the cache is then saved on every exit below.
        if (IsAcceptableSystemFontPath(path))
        {
            // A hit reports the requested name and style, not the face's own, since the list is
            // not read.
            descriptor.Name = name;
            descriptor.StyleFlags = 0;
            descriptor.SetBold(bold);
            descriptor.SetItalic(italic);
            descriptor.Path = path;
            return;
        }
        cache->RemoveAttribute(key);
        changed = true;
    }

    // The family in the list, or the first of its substitutes that is installed.
    const YFontDescriptorList& list = GetSystemFontList();
    int first = FindFirstOfName(name);
    const YStringList substitutes = GetFontFamilySubstitutes(name);
    // Substitutes are tried only while nothing has matched, stopping at the first installed one.
    for (int i = 0; first < 0 && i < substitutes.GetCount(); ++i)
        first = FindFirstOfName(substitutes[i]);
    if (first < 0)
    {
        if (changed)
            SaveCache(*cache, cachePath);
        ThrowNotFound("Font {0} was not found in the system.", name);
    }

    // The face of the family with the style, else (when allowed) the family's first face.
    const YString family = list[static_cast<size_t>(first)]->Name;
    const YFontDescriptor* chosen = nullptr;
    for (size_t i = static_cast<size_t>(first); i < list.size() && YString::CompareNoCase(list[i]->Name, family) == 0;
         ++i)
    {
        // Both flags must match, so a bold request does not take a bold italic face.
        if (list[i]->IsBold() == bold && list[i]->IsItalic() == italic)
        {
            chosen = list[i].get();
            break;
        }
    }
    if (chosen == nullptr)
    {
        if (!allowOtherStyle)
        {
            if (changed)
                SaveCache(*cache, cachePath);
            ThrowNotFound("Font {0} was not found in the system with correct styles.", name);
        }
        // The first entry has the lowest weight: a bold italic request on a family with regular
        // and bold faces gets the regular one.
        chosen = list[static_cast<size_t>(first)].get();
    }
    descriptor.Path = chosen->Path;
    descriptor.Name = chosen->Name;
    descriptor.StyleFlags = chosen->StyleFlags;

    // The answer remembered.
    cache->SetAttribute(key, chosen->Path);
    SaveCache(*cache, cachePath);
}

bool ForgetSystemFont(const YString& name, bool bold, bool italic)
{
    const YString cachePath = GetSystemFontCachePath();
    std::unique_ptr<YXmlItem> cache = LoadCache(cachePath);
    // Nothing is written when the key is absent; a save also drops other stale entries.
    if (!cache->HasAttribute(MakeSystemFontKey(name, bold, italic)))
        return false;
    cache->RemoveAttribute(MakeSystemFontKey(name, bold, italic));
    SaveCache(*cache, cachePath);
    return true;
}
