// ykresources: the command-line front end of the large resource library writer.
//
//   ykresources create [-r] [-i] [-b] [-a NAME=VALUE]... OUTPUT [KIND:]ID=FILE...
//       -r every resource compressed, -i index compressed, -b bzip2 in place of zlib,
//       -a an attribute of the index's root element (for example -a ModelCount=3);
//       each resource is named ID and listed as element "resource" + KIND.
//   ykresources list FILE
//       one line per resource: id, kind, file offset, size.
//   ykresources extract FILE ID OUTPUT
//       writes the bytes of one resource.
#include "streams/files/YFileStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YLargeResourceLibraryWriter.h"
#include "streams/xml/YXmlItemIterators.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Converts a NUL-terminated UTF-8 argument into a YString with SetUTF8, for every path, id, kind
// and attribute handed to the library classes.
YString Text(const char* utf8)
{
    YString text;
    text.SetUTF8(utf8);
    return text;
}

// Prints the synopsis to stderr and returns 2, so each caller can end with "return Usage()" and
// exit with status 2 for a malformed command line.
int Usage()
{
    std::fputs("usage: ykresources create [-r] [-i] [-b] [-a NAME=VALUE]... OUTPUT [KIND:]ID=FILE...\n"
               "       ykresources list FILE\n"
               "       ykresources extract FILE ID OUTPUT\n",
               stderr);
    return 2;
}

// "NAME=VALUE" split at the first "="; false without one.
bool SplitPair(const std::string& pair, std::string& name, std::string& value)
{
    const size_t equals = pair.find('=');
    // An empty name is refused as well, so "=file" fails while "id=" passes with an empty value; a
    // second "=" stays in the value, as in "a=b=c" giving name "a" and value "b=c".
    if (equals == std::string::npos || equals == 0)
        return false;
    name = pair.substr(0, equals);
    value = pair.substr(equals + 1);
    return true;
}

// Options are taken only while the argument starts with '-', so the first other argument is OUTPUT
// and everything after it is a resource pair, even one beginning with '-'.
int Create(int count, char** arguments)
{
    std::uint32_t flags = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
    int next = 0;
    for (; next < count && arguments[next][0] == '-'; next++)
    {
        const std::string option = arguments[next];
        if (option == "-r")
        {
            flags |= YLargeResourceLibrary::FlagCompressedResources;
        }
        else if (option == "-i")
        {
            flags |= YLargeResourceLibrary::FlagCompressedIndex;
        }
        else if (option == "-b")
        {
            flags |= YLargeResourceLibrary::FlagBZip2;
        }
        else if (option == "-a" && next + 1 < count)
        {
            // Reached only when a value follows "-a"; a trailing "-a" falls to the last branch and
            // exits through Usage.
            std::string name;
            std::string value;
            if (!SplitPair(arguments[++next], name, value))
                return Usage();
            attributes.emplace_back(name, value);
        }
        else
        {
            return Usage();
        }
    }
    // OUTPUT is required, but no resource pair is: "create out.lib" alone writes a library with an
    // empty resource list.
    if (next >= count)
        return Usage();
    YFileStream output(Text(arguments[next++]), YFileStream::FlagWrite | YFileStream::FlagCreate);
    YLargeResourceLibraryWriter writer(output, flags);
    // The attributes go on the index's root element before any resource is added.
    for (const auto& [name, value] : attributes)
        writer.GetIndex().SetAttribute(Text(name.c_str()), Text(value.c_str()));
    for (; next < count; next++)
    {
        std::string id;
        std::string path;
        if (!SplitPair(arguments[next], id, path))
            return Usage();
        std::string kind;
        // The kind is split off the ID part only after the "=" split, at the first colon:
        // "model:a:b=f.bin" gives kind "model", id "a:b" and path "f.bin"; without a colon the
        // kind is empty.
        const size_t colon = id.find(':');
        if (colon != std::string::npos)
        {
            kind = id.substr(0, colon);
            id = id.substr(colon + 1);
        }
        // Each input file is open only while its own AddResource call runs.
        YFileStream input(Text(path.c_str()), YFileStream::FlagRead);
        writer.AddResource(Text(id.c_str()), input, Text(kind.c_str()));
    }
    // The writer finishes the library before the output stream is closed.
    writer.Finish();
    output.Close();
    return 0;
}

// Walks the children of the index's "resources" element whose names begin with "resource";
// GetOrAddSubItem supplies an empty element when there is none, so such a library prints nothing.
int List(const char* path)
{
    YLargeResourceLibrary library;
    library.Open(Text(path));
    YXmlItemPrefixIterator entries(library.GetIndex().GetOrAddSubItem("resources"), "resource");
    while (YXmlItem* entry = entries.Next())
    {
        // Mid(8) drops the eight letters of "resource" from the element name and leaves KIND,
        // which is empty for a plain "resource" entry; a missing attribute prints as an empty
        // field.
        std::printf("%s\t%s\t%s\t%s\n", entry->GetAttributeWithDefault("id", "").ToStdString().c_str(),
                    entry->GetName().Mid(8).ToStdString().c_str(),
                    entry->GetAttributeWithDefault("filestart", "").ToStdString().c_str(),
                    entry->GetAttributeWithDefault("filesize", "").ToStdString().c_str());
    }
    return 0;
}

int Extract(const char* path, const char* id, const char* outputPath)
{
    YLargeResourceLibrary library;
    library.Open(Text(path));
    // The resource is looked up by id only after Open and BuildIndex have both run.
    library.BuildIndex();
    YStream& resource = library.OpenResource(Text(id));
    YFileStream output(Text(outputPath), YFileStream::FlagWrite | YFileStream::FlagCreate);
    YStream::CopyStream(resource, output);
    output.Close();
    return 0;
}

} // namespace

// "create" takes any number of further arguments, "list" exactly one and "extract" exactly three;
// any other count or command gives status 2 through Usage.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    try
    {
        const std::string command = argv[1];
        if (command == "create")
            return Create(argc - 2, argv + 2);
        if (command == "list" && argc == 3)
            return List(argv[2]);
        if (command == "extract" && argc == 5)
            return Extract(argv[2], argv[3], argv[4]);
        return Usage();
    }
    catch (const YException& e)
    {
        // Only YException is caught here and reported as one line with exit status 1.
        std::fprintf(stderr, "ykresources: %s\n", e.GetMessage().ToStdString().c_str());
        return 1;
    }
}
