// A decoder library loaded when the first file that needs it is read, so that a program or
// plug-in that reads no such file never maps it; it stays loaded until the program ends.
#pragma once

#include <string>

class YCodecLibrary
{
public:
    // Loads the library by its file name (its soname); throws YException "Reading <what> files
    // needs <name>, which cannot be loaded: <reason>." when it cannot.
    YCodecLibrary(const char* name, const char* what);

    // The function a symbol names; throws YException when the library lacks it.
    template <class Function>
    Function Bind(const char* symbol) const
    {
        return reinterpret_cast<Function>(Find(symbol));
    }

private:
    void* Find(const char* symbol) const;

    void* Handle = nullptr;
    std::string Name;
    std::string What;
};
