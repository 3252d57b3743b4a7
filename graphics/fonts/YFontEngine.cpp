/*
 * Owns the lazily created FreeType library handle behind GetLibrary and its release in Shutdown.
 */
#include "graphics/fonts/YFontEngine.h"

#include "graphics/fonts/YFreeTypeFunctions.h"

#include "foundation/core/YException.h"
#include "graphics/fonts/YSystemFonts.h"

namespace
{

FT_Library Library = nullptr;

} // namespace

FT_LibraryRec_* YFontEngine::GetLibrary()
{
    if (Library == nullptr && YFreeType().FT_Init_FreeType(&Library) != 0)
    {
        // Reset so that a failed start leaves no handle and the next call tries again.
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
        YFreeType().FT_Done_FreeType(Library);
        Library = nullptr;
    }
}
