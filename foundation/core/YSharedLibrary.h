// A shared library loaded by its soname when a table of its functions is first needed, for the
// libraries a plug-in must not map before it uses them (the editor's X, OpenGL, font and picture
// libraries). A table is a struct of function pointers, typed by the library's own header and
// listed once by a macro of the table's header:
//     #define YK_PNG_FUNCTIONS(F) F(png_create_read_struct) F(png_read_row) ...
//     struct YPNGFunctions { YK_PNG_FUNCTIONS(YK_LIBRARY_FUNCTION) };
// and filled by YK_FIND_LIBRARY_FUNCTION from a YSharedLibrary named library into a table named
// functions. A loaded library stays for the life of the process: its functions may be held
// anywhere.
#pragma once

class YSharedLibrary
{
public:
    // Loads the library; throws YException with the dynamic loader's reason when it cannot.
    explicit YSharedLibrary(const char* soname);

    // Points function at the library's symbol name; throws YException
    // "<name> is missing from <soname>." when the library lacks it.
    template <class Function>
    void Find(Function& function, const char* name) const
    {
        function = reinterpret_cast<Function>(FindSymbol(name));
    }
    // The address of the symbol name, null when the library lacks it.
    void* FindOptional(const char* name) const;
    const char* GetSoname() const { return Soname; }

private:
    void* FindSymbol(const char* name) const;

    const char* Soname;
    void* Handle;
};

// A table's member: the function name as the library's header declares it.
#define YK_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Fills the member name of the table functions from the YSharedLibrary library.
#define YK_FIND_LIBRARY_FUNCTION(name) library.Find(functions.name, #name);
