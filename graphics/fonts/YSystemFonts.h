// The installed fonts: a process-wide list of the faces found in the font folders (scanned once
// per process, sorted by name and style), the lookup of a font file by family name and style,
// and the font cache file "SystemFonts.cache" in the user's data folder, which remembers earlier
// answers so that later processes need not scan. Family names of other systems' fonts (Arial,
// Lucida Grande, Courier ...) fall back to the DejaVu families through one substitution table.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "foundation/text/YString.h"
#include "foundation/text/YStringList.h"
#include "graphics/fonts/YFontDescriptor.h"

using YFontDescriptorList = std::vector<std::unique_ptr<YFontDescriptor>>;

// The folders scanned for "ttf", "otf" and "ttc" files, with their sub-folders:
// /usr/share/fonts, /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts and the folder
// "Fonts" of the machine-wide data folder; or the folders set by SetSystemFontFolders.
YStringList GetSystemFontFolders();
// Replaces the scanned folders (null restores the standard ones) and empties the list, so that
// the next lookup scans them.
void SetSystemFontFolders(const YStringList* folders);

// The list, scanned on first use.
const YFontDescriptorList& GetSystemFontList();
// Adds every face of the font folders to the list (first face of each file), then sorts it.
// Files that FreeType refuses and faces without a family name are skipped.
void ScanSystemFonts();
// Empties the list; the next use scans again.
void ClearSystemFontList();
// The list order: names without regard to case and accents, then the regular face before the
// italic and bold ones and those before the bold italic one.
int CompareFontDescriptors(const YFontDescriptor& a, const YFontDescriptor& b);

// The DejaVu families tried, in order, for a family that is not installed; empty for a name the
// table does not know.
YStringList GetFontFamilySubstitutes(const YString& name);

// Fills the descriptor with the font file for the request, from the cache file or from the
// list. A family that is missing is looked for through its substitutes. Throws "Font {0} was
// not found in the system." or, when allowOtherStyle is false and no face of the family has
// the style, "Font {0} was not found in the system with correct styles.".
void GetSystemFontDescriptor(const YString& name, bool bold, bool italic, bool allowOtherStyle,
                             YFontDescriptor& descriptor);
// Removes the remembered answer of a request from the cache file; true when there was one.
bool ForgetSystemFont(const YString& name, bool bold, bool italic);

// The full path of the cache file: "SystemFonts.cache" in the user's data folder (copied from
// the machine-wide data folder first when only that one has it).
YString GetSystemFontCachePath();
// The cache file's key of a request: the family's ASCII letters and digits, then "B" or "0" for
// bold and "I" or "0" for italic, with "_" in front when it would start with a digit (an XML
// name cannot).
YString MakeSystemFontKey(const YString& name, bool bold, bool italic);
// True for a remembered path that may be opened: an absolute path of a regular file ending in
// ".ttf", ".otf" or ".ttc" under one of the scanned folders, with no "." or ".." parts.
bool IsAcceptableSystemFontPath(const YString& path);
