#include "graphics/fonts/YFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "foundation/core/YException.h"
#include "graphics/fonts/YSystemFonts.h"

namespace
{

FT_Library Library = nullptr;

} // namespace

FT_LibraryRec_* YFontEngine::GetLibrary()
{
    if (Library == nullptr && FT_Init_FreeType(&Library) != 0)
    {
        Library = nullptr;
        YThrowTranslated("Could not initialise the font engine.");
    }
    return Library;
}

void YFontEngine::Shutdown()
{
    ClearSystemFontList();
    if (Library != nullptr)
    {
        FT_Done_FreeType(Library);
        Library = nullptr;
    }
}
