#include "graphics/opengl/YGLEW.h"

#include <atomic>
#include <dlfcn.h>

namespace
{
void* FindLinked(const char* name)
{
    return dlsym(RTLD_DEFAULT, name);
}

std::atomic<YGLEWVariableFinder> Finder{&FindLinked};

// Where a variable cannot be found: a flag reads false, a function pointer null.
alignas(8) unsigned char Missing[8] = {};
} // namespace

void* YFindGLEWVariable(const char* name)
{
    void* variable = Finder.load()(name);
    return variable != nullptr ? variable : Missing;
}

void YSetGLEWVariableFinder(YGLEWVariableFinder finder)
{
    Finder.store(finder != nullptr ? finder : &FindLinked);
}
