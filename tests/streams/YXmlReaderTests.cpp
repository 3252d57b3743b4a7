/*
 * Tests reading XML text into an element tree: how values and attributes are normalised, which
 * structures are accepted, the error messages and codes for broken input, declared encodings and a
 * nesting limit. Most inputs go through LoadXmlText, which loads from a memory stream. A YMLParser
 * subclass and direct YMLParseContext calls check the tokenizer: tag and text callbacks, reading
 * up to a terminator, words, special characters and text.
 */
#include "YXmlTestSupport.h"

#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YMLParser.h"

#include <cstring>

namespace
{

// Name and value pairs in stored order.
std::vector<std::pair<std::string, std::string>> Attributes(const YXmlItem& item)
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const YAttribute* attribute : item.GetAttributes())
        result.emplace_back(attribute->Name.ToStdString(), attribute->Value.ToStdString());
    return result;
}

TEST(YXmlReader, ElementValues)
{
    struct Case
    {
        const char* Document;
        const char* Value;
    };
    // Traced: runs of white space collapse to one space and ends are trimmed; text around a child
    // or comment is joined by one space; each entity decodes once, so "&amp;amp;" gives "&amp;";
    // unknown names, "&#65;" and "&amp" without a semicolon stay; CDATA content is trimmed and
    // kept literally; a DOCTYPE is skipped.
    const Case cases[] = {
        {"<a>  x   y  </a>", "x y"},
        {"<a>x<b/>y</a>", "x y"},
        {"<a>&lt;b&gt; &amp;amp; &#10;</a>", "<b> &amp;"},
        {"<a>1&#10;2</a>", "1\n2"},
        {"<a>tab&#9;cr&#13;end</a>", "tab\tcr\rend"},
        {"<a>&AMP;&unknown;&#65;&amp</a>", "&&unknown;&#65;&amp"},
        {"<a><![CDATA[ x < y ]]></a>", "x < y"},
        {"<a><!-- c --></a>", ""},
        {"<a>one<!-- a comment -->two</a>", "one two"},
        {"<a>\n  first line\n  second line\n</a>", "first line second line"},
        {"<!DOCTYPE a><a>d</a>", "d"},
    };
    for (const Case& c : cases)
    {
        YXmlItem item;
        EXPECT_TRUE(LoadXmlText(item, c.Document)) << c.Document;
        EXPECT_EQ(item.GetName(), "a") << c.Document;
        EXPECT_EQ(item.GetValue().ToStdString(), c.Value) << c.Document;
    }
}

TEST(YXmlReader, AttributeValues)
{
    YXmlItem item;
    // Traced: attributes come back sorted by name; in double quotes inner spaces stay but a
    // newline is dropped; an unquoted value reads to the space; single quotes are not delimiters
    // and stay in the value; entities decode.
    ASSERT_TRUE(LoadXmlText(item, "<a two=\"x  y\" lines=\"first\nsecond\" t=5 q='x' e=\"&quot;&lt;&#9;\"/>"));
    EXPECT_EQ(Attributes(item),
              (std::vector<std::pair<std::string, std::string>>{
                  {"e", "\"<\t"}, {"lines", "firstsecond"}, {"q", "'x'"}, {"t", "5"}, {"two", "x  y"}}));
}

TEST(YXmlReader, StructureAndNames)
{
    YXmlItem item("settings");
    // The declaration is skipped and the element's earlier name is replaced by the root's.
    ASSERT_TRUE(LoadXmlText(item, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root/>"));
    EXPECT_EQ(item.GetName(), "Root");
    EXPECT_EQ(item.GetSubItemCount(), 0);

    // Closing names match ignoring case, so </B> closes b and </a> closes A.
    ASSERT_TRUE(LoadXmlText(item, "<A><b></B></a>"));
    EXPECT_EQ(item.GetSubItemCount(), 1);

    // Elements still open at the end of input are accepted as read.
    ASSERT_TRUE(LoadXmlText(item, "<a><b>"));
    ASSERT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(item.GetSubItemAt(0)->GetName(), "b");
}

TEST(YXmlReader, ReadingStopsWhenTheRootCloses)
{
    YXmlItem item;
    // Nothing after the root's closing tag is read, neither text nor the element c.
    ASSERT_TRUE(LoadXmlText(item, "<a><b/></a>trailing <c> text"));
    EXPECT_EQ(item.GetSubItemCount(), 1);
    EXPECT_TRUE(item.GetValue().IsEmpty());
}

TEST(YXmlReader, LoadingReplacesTheOldContent)
{
    YXmlItem item;
    ASSERT_TRUE(LoadXmlText(item, "<a x=\"1\">v<b/></a>"));
    ASSERT_TRUE(item.HasSubItem("b"));
    // The second load drops the old name, attribute, value, child and the cached child.
    ASSERT_TRUE(LoadXmlText(item, "<c/>"));
    EXPECT_EQ(item.GetName(), "c");
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_TRUE(item.GetValue().IsEmpty());
    EXPECT_EQ(item.GetSubItemCount(), 0);
    ExpectYException([&] { item.GetSubItem(); },
                     "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.", 0);
}

TEST(YXmlReader, InputsWithoutElements)
{
    YXmlItem item("kept");
    item.SetAttribute("x", "1");
    // Empty input returns false; the attributes are already cleared but the name stays.
    EXPECT_FALSE(LoadXmlText(item, ""));
    EXPECT_EQ(item.GetName(), "kept");
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_FALSE(LoadXmlText(item, "  \n\t "));
    // Text with no element around it throws instead of returning false.
    ExpectYException([&] { LoadXmlText(item, "hello"); }, "Text outside of any element.", 0);
    YXmlItem unnamed;
    ExpectYException([&] { LoadXmlText(unnamed, "<!-- only a comment -->"); }, "The XML does not contain any elements.",
                     0);
}

TEST(YXmlReader, ParseErrors)
{
    struct Case
    {
        const char* Document;
        const char* Detail;
    };
    // Each detail follows the prefix "Invalid file contents. " with code 256; the last case shows
    // duplicates are found ignoring case, with the message giving the later spelling, while the
    // same name on two separate elements is allowed.
    const Case cases[] = {
        {"<a><b></c></a>", "Invalid closing element name."},
        {"</a>", "Invalid closing element name."},
        {"<a x=\"open", "No ending delimiter found."},
        {"<a><!-- open", "No ending delimiter found."},
        {"<a><![CDATA[ open", "No ending delimiter found."},
        {"<!DOCTYPE a", "No ending delimiter found."},
        {"<a></a", "Invalid closing element syntax."},
        {"<a x ?>", "Invalid character found where attribute expected."},
        {"<a ? x>", "Invalid special element sequence."},
        {"<a x>", "Invalid character found where attribute expected."},
        {"<a x=\"1\"!>", "Special character found where attribute expected."},
        {"<a x=\"1\"/x>", "Invalid element finishing sequence."},
        {"<a><", "No element name found."},
        {"<a x=\"1\" y=\"2\" x=\"1\"/>", "The element \"a\" holds the attribute \"x\" twice."},
        {"<a><b Gain=\"1\"></b><b gain=\"1\" Gain=\"0\"/></a>",
         "The element \"b\" holds the attribute \"Gain\" twice."},
    };
    for (const Case& c : cases)
    {
        YXmlItem item;
        ExpectYException([&] { LoadXmlText(item, c.Document); },
                         (std::string("Invalid file contents. ") + c.Detail).c_str(), 256);
    }
}

TEST(YXmlReader, DeclaredEncodingReadsTheFollowingLines)
{
    YXmlItem item;
    // Bytes after the declaration are read in the declared character set; the test compares with
    // the same characters built from UTF-8.
    ASSERT_TRUE(LoadXmlText(item, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<a v=\"caf\xe9\">\xe9t\xe9</a>"));
    EXPECT_EQ(item.GetAttributeWithDefault("v", ""), FromUTF8("caf\xc3\xa9"));
    EXPECT_EQ(item.GetValue(), FromUTF8("\xc3\xa9t\xc3\xa9"));
    // An unknown character set name throws with code 0, naming the set.
    ExpectYException([&] { LoadXmlText(item, "<?xml encoding=\"no-such-set\"?><a/>"); },
                     "No codec found for encoding no-such-set.", 0);
}

TEST(YXmlReader, TooDeepNestingIsRefused)
{
    std::string document;
    // 5000 open levels are refused and 900 load, so the limit lies between them.
    for (int i = 0; i < 5000; i++)
        document += "<d>";
    YXmlItem item;
    ExpectYException([&] { LoadXmlText(item, document); }, "Invalid file contents. Elements are nested too deeply.",
                     256);
    document.clear();
    for (int i = 0; i < 900; i++)
        document += "<d>";
    EXPECT_TRUE(LoadXmlText(item, document));
}

TEST(YXmlReader, LoadFromFile)
{
    YTempFolder folder;
    WriteFileBytes(folder.File("a.xml"), ToBytes("<a x=\"1\"><b/></a>"));
    YXmlItem item;
    EXPECT_TRUE(item.LoadFromFile(FromUTF8(folder.File("a.xml"))));
    EXPECT_EQ(item.GetSubItemCount(), 1);
    // A missing file throws instead of returning false.
    EXPECT_THROW(item.LoadFromFile(FromUTF8(folder.File("missing.xml"))), YException);
}

// The tokenizer over a text context, as the rich-text markup uses it.
class Recorder : public YMLParser
{
public:
    // Records each tag as an optional slash, the name, then name=value pairs in the order the list
    // gives.
    bool OnTag(const YString& name, AttributeList& attributes, bool closing) override
    {
        std::string entry = (closing ? "/" : "") + name.ToStdString();
        for (const YAttribute* attribute : attributes)
            entry += " " + attribute->Name.ToStdString() + "=" + attribute->Value.ToStdString();
        Events.push_back(entry);
        return false;
    }
    bool OnText(const YString& text) override
    {
        Events.push_back("'" + text.ToStdString() + "'");
        return false;
    }

    std::vector<std::string> Events;
};

TEST(YMLParser, TextContextReportsTagsAndText)
{
    Recorder recorder;
    YMLParseContext context(YString("Hello <b size=2 c=\"x y\">bold</b> &amp; <br/>rest"));
    EXPECT_TRUE(recorder.Parse(context));
    // Attributes arrive sorted, so c comes before size; text keeps its surrounding spaces; the
    // entity is decoded in text; and the self-closing br is reported as an opening and a closing
    // tag.
    EXPECT_EQ(recorder.Events,
              (std::vector<std::string>{"'Hello '", "b c=x y size=2", "'bold'", "/b", "' & '", "br", "/br", "'rest'"}));
}

// A comment or CDATA section is read only as far as its end, however long the line behind it:
// a line of a million comments loads (copying the rest of the line for each would take hours).
TEST(YXmlReader, LinesOfManySkippedSectionsLoad)
{
    const struct
    {
        const char* Name;
        const char* Section;
        int Count;
        int ValueLength;
    } cases[] = {
        {"comments", "<!---->", 1000000, 0},
        {"comments with text", "<!--c-->", 100000, 0},
        {"CDATA sections", "<![CDATA[x]]>", 100000, 2 * 100000 - 1},
    };
    for (const auto& c : cases)
    {
        std::string document = "<a>";
        // Reserving once keeps the long line from being reallocated as it grows.
        document.reserve(document.size() + std::strlen(c.Section) * static_cast<std::size_t>(c.Count) + 8);
        for (int i = 0; i < c.Count; i++)
            document += c.Section;
        document += "</a>";
        YXmlItem item;
        ASSERT_TRUE(LoadXmlText(item, document)) << c.Name;
        EXPECT_EQ(item.GetName(), "a") << c.Name;
        // Each CDATA x is kept and joined by one space, so 100000 sections give 100000 letters and
        // 99999 spaces; comments add nothing.
        EXPECT_EQ(item.GetValue().GetLength(), c.ValueLength) << c.Name;
    }
}

TEST(YMLParseContext, TerminatorsInsideAndAcrossWords)
{
    const struct
    {
        const char* Text;
        const char* Terminator;
        const char* Read;
        const char* Next;
    } cases[] = {
        {"a b--> c", "-->", "a b", "c"},       {"-->rest", "-->", "", "rest"},
        {"x-->y-->z", "-->", "x", "y--"},      {"one\n two ]]>tail", "]]>", "one two", "tail"},
        {"ab]]", "]]>", nullptr, nullptr},     {"end -", "-->", nullptr, nullptr},
        {"keyEND more", "end", "key", "more"},
    };
    for (const auto& c : cases)
    {
        YMLParseContext context{YString(c.Text)};
        // A null Read marks inputs that end before the terminator is complete, as with "ab]]" or a
        // lone trailing dash.
        if (c.Read == nullptr)
        {
            ExpectYException([&] { context.ReadUntilTerminator(c.Terminator); },
                             "Invalid file contents. No ending delimiter found.", 256);
            continue;
        }
        // Traced: text before the terminator is read with white space collapsed and trimmed; the
        // terminator may sit inside a word and matches ignoring case, as in keyEND; reading stops
        // at its first occurrence, and the next word then ends before the special character >,
        // giving y--.
        EXPECT_EQ(context.ReadUntilTerminator(c.Terminator).ToStdString(), c.Read) << c.Text;
        EXPECT_EQ(context.ReadWord().ToStdString(), c.Next) << c.Text;
    }
}

TEST(YMLParseContext, TokenReading)
{
    YMLParseContext words(YString("  alpha= beta"));
    EXPECT_EQ(words.ReadWord(), "alpha");
    // An equals sign is read as a word of its own.
    EXPECT_EQ(words.ReadWord(), "=");
    // NextSpecial reports the '=' once and then 0.
    EXPECT_EQ(words.NextSpecial(), '=');
    EXPECT_EQ(words.NextSpecial(), 0);
    EXPECT_EQ(words.ReadWord(), "beta");
    // At the end ReadWord returns an empty word.
    EXPECT_EQ(words.ReadWord(), "");
    EXPECT_TRUE(words.IsEndReached());

    YMLParseContext text(YString(" one   two <"));
    // ReadText stops before '<' and collapses the inner run, but keeps one space at each end.
    EXPECT_EQ(text.ReadText('<'), " one two ");
    YMLParseContext terminator(YString("a b--> c"));
    EXPECT_EQ(terminator.ReadUntilTerminator("-->"), "a b");
    EXPECT_EQ(terminator.ReadWord(), "c");
}

} // namespace
