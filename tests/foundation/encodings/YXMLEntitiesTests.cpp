/*
 * Checks YString::DecodeEntities with the YXMLEntities table of YXMLEntityCount entries, and the
 * order of that table.
 */
#include "foundation/text/encodings/YXMLEntities.h"

#include <gtest/gtest.h>

namespace {

TEST(YXMLEntities, DecodesTheSixEntities)
{
    YString text("a &amp; b &lt;c&gt; &apos;d&apos; &quot;e&quot;&#10;f &unknown;");
    // "&#10;" becomes a line feed, and an unknown name such as "&unknown;" is left as written.
    text.DecodeEntities(YXMLEntities, YXMLEntityCount);
    EXPECT_EQ(text, "a & b <c> 'd' \"e\"\nf &unknown;");
}

TEST(YXMLEntities, AmpersandComesFirst)
{
    EXPECT_EQ(YXMLEntities[0].Character, '&');
    EXPECT_STREQ(YXMLEntities[5].Name, "#10");
}

} // namespace
