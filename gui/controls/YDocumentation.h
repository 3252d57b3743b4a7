// The documentation generator: walks a window's control tree, cuts a picture of every documented
// control out of a screenshot of the window and writes an HTML page with a heading, the picture and
// the help text of each, followed by the "Used controls" chapter. Also the plain window screenshot.
#pragma once

#include "foundation/text/YString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class YBitmap;
class YCaptionButton;
class YControl;
class YOwnFolder;

// The state of one documentation run.
class YDocumentationContext
{
public:
    YDocumentationContext(const YString& imagesFolder);
    ~YDocumentationContext();

    // True when the key was documented in this run; otherwise records it.
    bool CheckAndAddName(const YString& key);
    bool HasUsedControl(const YString& name) const;
    void AddUsedControl(const YString& name, const YString& entry);
    // The used-control entries in their stored order.
    std::vector<YString> GetUsedControlEntries() const;
    int GetUsedControlCount() const { return UsedControlCount; }

    YString Page;
    YBitmap* Screenshot = nullptr;
    YString ImagesFolder;
    // The images folder opened without links, when the run writes through it (else by path).
    YOwnFolder* Images = nullptr;
    int OpenEntries = 0;
    int HeadingDepth = 1;
    bool InSubWindow = false;

private:
    std::vector<YString> DocumentedNames;
    // 32 buckets of (name, entry) pairs by the name's case-insensitive hash, each sorted by name.
    std::vector<std::pair<YString, YString>> UsedControls[32];
    int UsedControlCount = 0;
};

namespace YDocumentation
{

YString ConvertHelpMarkupToHtml(const YString& text);
YString ReplaceIconTags(const YString& text);
bool HasHelpInSubtree(YControl* control);
// Saves the control's part of the screenshot into the images folder; the attributes of its image
// tag, or empty without a screenshot.
YString SaveControlPicture(YControl* control, YDocumentationContext& context, const YString& prefix);
// The picture of a caption button, cut from the screenshot where the style shows it.
YString SaveCaptionButtonPicture(YControl* control, YCaptionButton* button, YDocumentationContext& context,
                                 const YString& prefix);
// Writes the entries of a control with a fresh screenshot of its window (key "#": always; empty:
// the control's name; level 0 in place, positive nested, negative nested inside another walk).
void GenerateDocumentation(YControl* control, YDocumentationContext& context, const YString& key, int level);
void WriteDocumentation(YControl* control, YDocumentationContext& context);
// Writes "index.htm" and its "images" into the folder (empty: the folder named after the page in
// the user's "Documentations" data folder); returns the page's path. Below the user's data folder
// (or below a folder given outside it) no folder is followed through a link or made elsewhere:
// such a folder is refused with a YException naming it. Before the pictures are written, those
// of the previous run go: the regular files of "images" that the previous "index.htm" shows
// (PreviousPictures, of a page of at most MaxPreviousPageBytes); any other file stays.
YString GenerateIndex(YControl* control, const YString& folder);
// The names of the pictures a page shows from its images folder ('src="images/NAME.png"'), none
// with a "/".
std::vector<YString> PreviousPictures(const std::string& page);
constexpr std::size_t MaxPreviousPageBytes = std::size_t(64) << 20;
// Converts the page to PDF with "wkhtmltopdf"; false when the converter is not installed.
bool GeneratePdf(YControl* control, const YString& folder);
// Saves a picture of the control's window into the user's "SCREENSHOTS" folder; returns its path.
YString SaveWindowScreenshot(YControl* control);

} // namespace YDocumentation
