// A shared library that exports nothing: built under the soname of one of the editor's libraries,
// it loads where that library is looked for and lacks every function of it.
namespace
{
[[maybe_unused]] int Nothing = 0;
}
