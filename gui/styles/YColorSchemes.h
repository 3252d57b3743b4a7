// The colour schemes a user keeps per style: presets holding "MainColor0" to "MainColor3",
// "InvertColors" and "EnableUpperCase", addressed by their index. The file-based source reads the
// presets file "StyleSettings_" + style name + "presets.xml" from the user's data folder.
#pragma once

#include "foundation/text/YString.h"

class YXmlItem;

class YColorSchemes
{
public:
    virtual ~YColorSchemes() = default;
    // Copies the scheme's attributes and sub-elements onto the definition; throws
    // "Preset hasn't been found." for an index that is negative or past the last scheme.
    virtual void ApplyScheme(const YString& styleName, int index, YXmlItem& definition) = 0;
};

class YColorSchemesFile : public YColorSchemes
{
public:
    void ApplyScheme(const YString& styleName, int index, YXmlItem& definition) override;
};
