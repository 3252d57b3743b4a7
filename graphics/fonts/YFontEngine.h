// The process's one FreeType library handle, shared by every font and by the font scan. It is
// made on first use and released by Shutdown, which the module calls when it ends (after the
// system font list has been emptied). Main thread only, like every font operation.
#pragma once

struct FT_LibraryRec_;

class YFontEngine
{
public:
    // The library handle, made on the first call; throws "Could not initialise the font
    // engine." when FreeType cannot start.
    static FT_LibraryRec_* GetLibrary();
    // Empties the system font list and releases the library; the next GetLibrary starts anew.
    // Every font must have been freed before.
    static void Shutdown();
};
