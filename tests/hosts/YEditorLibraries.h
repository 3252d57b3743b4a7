// The editor's libraries (the X window system, GL, GLEW, fonts and pictures) this process has
// loaded, by the names the dynamic loader lists (compare before and after: the test program may
// link some of them itself, and an earlier test may have opened an editor); and a display named
// for the time of a test, which nothing connects to.
#pragma once

#include <link.h>

#include <cstdlib>
#include <string>
#include <vector>

inline std::vector<std::string> LoadedEditorLibraries()
{
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const std::string name = path.substr(path.rfind('/') + 1);
            for (const char* editorLibrary : {"libX11.", "libXext.", "libXrandr.", "libXcursor.", "libGLX.",
                                              "libOpenGL.", "libGL.", "libGLEW.", "libfreetype.", "libpng", "libjpeg."})
                if (name.rfind(editorLibrary, 0) == 0)
                    static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &loaded);
    return loaded;
}

class NamedDisplay
{
public:
    explicit NamedDisplay(const char* name)
    {
        const char* display = std::getenv("DISPLAY");
        Had = display != nullptr;
        Kept = Had ? display : "";
        setenv("DISPLAY", name, 1);
    }
    ~NamedDisplay()
    {
        if (Had)
            setenv("DISPLAY", Kept.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    NamedDisplay(const NamedDisplay&) = delete;
    NamedDisplay& operator=(const NamedDisplay&) = delete;

private:
    bool Had = false;
    std::string Kept;
};
