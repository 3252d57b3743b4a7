/*
 * Helpers shared by the XML tests: loading and saving an element through an in-memory stream,
 * comparing two trees field by field, converting UTF-8 to YString, and running the external
 * xmllint and python3 tools on files in a temporary folder. The external helpers write their input
 * to a file, run a shell command and read the result back from another file.
 */
#include "YXmlTestSupport.h"

#include "streams/memory/YMemoryStream.h"

bool LoadXmlText(YXmlItem& element, const std::string& text)
{
    YMemoryStream stream;
    stream.Write(text.data(), static_cast<int>(text.size()));
    // Rewinds after writing; otherwise loading would start at the stream's end.
    stream.Seek(0, YSeekStart);
    return element.LoadFromStream(stream);
}

std::string SaveXmlText(const YXmlItem& element, bool compact)
{
    YMemoryStream stream;
    element.SaveToStream(stream, compact, "utf-8");
    return ToText(MemoryContents(stream));
}

void ExpectSameTree(const YXmlItem& expected, const YXmlItem& actual)
{
    EXPECT_EQ(expected.GetName(), actual.GetName());
    EXPECT_EQ(expected.GetValue(), actual.GetValue()) << "in " << expected.GetName();
    // ASSERT returns from this call when counts differ, so the index loops never go past the
    // shorter list.
    ASSERT_EQ(expected.GetAttributeCount(), actual.GetAttributeCount()) << "in " << expected.GetName();
    for (int i = 0; i < expected.GetAttributeCount(); i++)
    {
        EXPECT_EQ(expected.GetAttributes()[i]->Name, actual.GetAttributes()[i]->Name);
        EXPECT_EQ(expected.GetAttributes()[i]->Value, actual.GetAttributes()[i]->Value);
    }
    ASSERT_EQ(expected.GetSubItemCount(), actual.GetSubItemCount()) << "in " << expected.GetName();
    for (int i = 0; i < expected.GetSubItemCount(); i++)
    {
        // Also checks the copy's own parent and depth links, which equal names and values would
        // not reveal.
        EXPECT_EQ(actual.GetSubItemAt(i)->GetParent(), &actual);
        EXPECT_EQ(actual.GetSubItemAt(i)->GetDepth(), actual.GetDepth() + 1);
        ExpectSameTree(*expected.GetSubItemAt(i), *actual.GetSubItemAt(i));
    }
}

YString FromUTF8(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

std::string XmllintProblems(const Bytes& document, const YTempFolder& folder)
{
    const std::string path = folder.File("checked.xml");
    const std::string report = folder.File("xmllint.txt");
    WriteFileBytes(path, document);
    const int status = RunCommand("xmllint --noout '" + path + "' 2>'" + report + "'");
    const std::string problems = ToText(ReadFileBytes(report));
    // A non-zero status with no report still yields text, so an empty result means xmllint
    // reported nothing.
    if (status != 0 && problems.empty())
        return "xmllint exited with status " + std::to_string(status);
    return problems;
}

Bytes InflateWithPython(const Bytes& packed, const YTempFolder& folder)
{
    const std::string in = folder.File("packed.bin");
    const std::string out = folder.File("inflated.bin");
    WriteFileBytes(in, packed);
    const std::string script =
        "import sys, zlib; open(sys.argv[2], 'wb').write(zlib.decompress(open(sys.argv[1], 'rb').read()))";
    // Any failure of the command, including a missing python3, gives empty bytes.
    if (RunCommand("python3 -c \"" + script + "\" '" + in + "' '" + out + "'") != 0)
        return {};
    return ReadFileBytes(out);
}
