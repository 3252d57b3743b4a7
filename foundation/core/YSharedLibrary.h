// A shared library loaded by its soname when a table of its functions is first needed, for the
// libraries a plug-in must not map before it uses them (the editor's X, OpenGL, font and picture
// libraries). A table is a struct of function pointers, typed by the library's own header and
// listed once by a macro of the table's header:
//     #define YK_PNG_FUNCTIONS(F) F(png_create_read_struct) F(png_read_row) ...
//     struct YPNGFunctions { YK_PNG_FUNCTIONS(YK_LIBRARY_FUNCTION) };
// and reached through an accessor that YK_DEFINE_LIBRARY_TABLE defines:
//     YK_DEFINE_LIBRARY_TABLE(YPNGFunctions, YPNG, YSharedLibrary(YK_SONAME_PNG), YK_PNG_FUNCTIONS)
// A loaded library stays for the life of the process: its functions may be held anywhere.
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
// Defines const Table& Accessor(): the table of the functions FUNCTIONS lists, found in library (a
// YSharedLibrary, made there or kept elsewhere) on the first call. A call that throws leaves the
// table unmade, and the next call tries again.
#define YK_DEFINE_LIBRARY_TABLE(Table, Accessor, library_expression, FUNCTIONS)                                        \
    const Table& Accessor()                                                                                            \
    {                                                                                                                  \
        static const Table functions = []                                                                              \
        {                                                                                                              \
            const YSharedLibrary& library = library_expression;                                                        \
            Table functions;                                                                                           \
            FUNCTIONS(YK_FIND_LIBRARY_FUNCTION)                                                                        \
            return functions;                                                                                          \
        }();                                                                                                           \
        return functions;                                                                                              \
    }
