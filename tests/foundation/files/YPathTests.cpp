/*
 * Table-driven tests of the string functions that split, join, rename and relate paths, with no
 * filesystem access. Each case pairs one or two inputs with the expected text, and each
 * expectation streams its inputs so a failure names its case. The last test checks that
 * GetRelativePath and JoinPath undo each other for several bases.
 */
#include "foundation/files/YPath.h"

#include <gtest/gtest.h>

namespace
{

// One input string and the expected result.
struct Case
{
    const char* input;
    const char* expected;
};

// Two inputs, such as a base and a second path, and the expected result.
struct PairCase
{
    const char* first;
    const char* second;
    const char* expected;
};

TEST(YPath, GetFilePath)
{
    // A name with no folder gives the root "/", and a trailing separator is dropped before the
    // split.
    const Case cases[] = {
        {"a/b/c.txt", "a/b"}, {"c.txt", "/"}, {"/c.txt", "/"},           {"a\\b/c", "a"},
        {"/x/y/", "/x/y"},    {"", "/"},      {"\\share\\f", "\\share"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFilePath(c.input), c.expected) << c.input;
}

TEST(YPath, JoinPath)
{
    // Each leading "../" of the second path drops one segment of the first. Past the root it is
    // kept, as "/../z", and a first path ending in ".." is not consumed. "./" and names that
    // merely begin with dots stay as written.
    const PairCase cases[] = {
        {"/x/y", "z", "/x/y/z"},
        {"/x/y/", "/z", "/x/y/z"},
        {"/x/y", "../z", "/x/z"},
        {"/x/y", "../../z", "/z"},
        {"/x/y", "../../../z", "/../z"},
        {"/x/y", "..", "/x/"},
        {"", "z", "z"},
        {"/x", "", "/x"},
        {"../", "../z", "../../z"},
        {"a/../", "../z", "a/../../z"},
        {"/", "../z", "/../z"},
        {"x", "../z", "z"},
        {"/x/y", "..z", "/x/y/..z"},
        {"/x/y", "./z", "/x/y/./z"},
    };
    for (const PairCase& c : cases)
        EXPECT_EQ(JoinPath(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

TEST(YPath, GetFileNameAndExtension)
{
    // The extension follows the last dot of the file name only. A dot in a folder is ignored, and
    // a leading dot counts, so ".hidden" has an empty stem and extension "hidden".
    struct NameCase
    {
        const char* path;
        const char* name;
        const char* withoutExtension;
        const char* extension;
    } cases[] = {
        {"a\\b/c", "b/c", "b/c", ""},
        {"name", "name", "name", ""},
        {"/a/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
        {"/a.b/c", "c", "c", ""},
        {".hidden", ".hidden", "", "hidden"},
        {"/a/b.", "b.", "b", ""},
        {"/a/b/", "", "", ""},
        {"", "", "", ""},
    };
    for (const NameCase& c : cases)
    {
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileNameWithoutExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
    }
}

TEST(YPath, ChangeFileExtension)
{
    // Only the last extension is replaced, a name without one gets one appended, and a trailing
    // dot is reused rather than doubled.
    const PairCase cases[] = {
        {"a/b.txt", "xml", "a/b.xml"},        {"a.b/c", "xml", "a.b/c.xml"}, {"c", "xml", "c.xml"},
        {"a/b.tar.gz", "zip", "a/b.tar.zip"}, {"a/b.", "xml", "a/b.xml"},    {"a\\b.c\\d", "e", "a\\b.c\\d.e"},
    };
    for (const PairCase& c : cases)
        EXPECT_EQ(ChangeFileExtension(c.first, c.second), c.expected) << c.first;
}

TEST(YPath, GetRelativePath)
{
    // Folder names compare without regard to case. When only the root is shared the path comes
    // back absolute, and a deeper base gives one ".." per extra level.
    const PairCase cases[] = {
        {"/a/b/c/d.txt", "/a/b", "c/d.txt"},
        {"/a/b/c/d.txt", "/a/x/y", "../../b/c/d.txt"},
        {"/a/b/c/d.txt", "/q", "/a/b/c/d.txt"},
        {"/a/b", "/a/b", ""},
        {"/a/b", "/A/B", ""},
        {"/a/b", "/a/b/c/d", "../.."},
        {"/A/b/c", "/a/B", "c"},
        {"/a/b", "/", "/a/b"},
        {"/a/b/", "/a", "b"},
    };
    for (const PairCase& c : cases)
        EXPECT_EQ(GetRelativePath(c.first, c.second), c.expected) << c.first << " from " << c.second;
}

TEST(YPath, RelativePathJoinsBackToThePath)
{
    // Each base, shallower, sibling or deeper, must join back to the exact original path.
    const char* const bases[] = {"/a/b", "/a/x/y", "/a/b/c"};
    for (const char* base : bases)
        EXPECT_EQ(JoinPath(base, GetRelativePath("/a/b/c/d.txt", base)), "/a/b/c/d.txt") << base;
}

} // namespace
