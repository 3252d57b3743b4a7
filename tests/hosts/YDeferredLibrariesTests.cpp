// The plug-in library loads without the editor's libraries: they load with the first editor
// (the editor tests on an X server open it through them).
#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// The libraries an ELF64 file names as needed, from its dynamic section.
std::vector<std::string> NeededLibraries(const std::string& path)
{
    // In one read: the sanitizer build's library is hundreds of megabytes.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(file ? std::size_t(file.tellg()) : 0);
    file.seekg(0);
    if (!file.read(bytes.data(), std::streamsize(bytes.size())))
        bytes.clear();
    std::vector<std::string> needed;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return needed;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    const auto section = [&](int index)
    {
        Elf64_Shdr s{};
        const std::size_t at = header.e_shoff + std::size_t(index) * header.e_shentsize;
        if (at + sizeof s <= bytes.size())
            std::memcpy(&s, bytes.data() + at, sizeof s);
        return s;
    };
    for (int i = 0; i < header.e_shnum; ++i)
    {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        const Elf64_Shdr strings = section(int(dynamic.sh_link));
        for (std::size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
             at += sizeof(Elf64_Dyn))
        {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + at, sizeof entry);
            if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size())
                needed.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

} // namespace

TEST(DeferredLibraries, ThePluginLibraryNeedsNoneOfTheEditorsLibraries)
{
    const std::vector<std::string> needed = NeededLibraries(YK_PLUGIN_LIBRARY);
    ASSERT_FALSE(needed.empty());
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
    for (const char* editorLibrary : {"libX11.", "libXext.", "libXrandr.", "libXcursor.", "libGLX.", "libOpenGL.",
                                      "libGL.", "libGLEW.", "libfreetype.", "libpng", "libjpeg."})
        for (const std::string& library : needed)
            EXPECT_NE(library.rfind(editorLibrary, 0), 0u) << library << " loads with the plug-in library.";
}

// The plug-in transforms floats only: FFTW's double-precision library stays unloaded.
TEST(DeferredLibraries, ThePluginLibraryNeedsOnlyFFTWsSinglePrecisionLibrary)
{
    const std::vector<std::string> needed = NeededLibraries(YK_PLUGIN_LIBRARY);
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libfftw3f.so.3"), needed.end());
    for (const std::string& library : needed)
        EXPECT_NE(library.rfind("libfftw3.", 0), 0u) << library << " loads with the plug-in library.";
}
