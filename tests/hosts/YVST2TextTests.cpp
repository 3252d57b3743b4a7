// Texts written into a host's fixed-size buffers: cut to the room, terminated, never inside a
// UTF-8 character, and nothing written past the room.
#include "hosts/vst2/sdk/YVST2Text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

struct TextCase
{
    const char* Source;
    int Room;
    const char* Expected;
};

TEST(YVST2Text, CutsToTheRoomAtCharacterBoundaries)
{
    const TextCase cases[] = {
        {"Gain", 25, "Gain"},
        {"", 25, ""},
        {"Horn Speed Fast", 9, "Horn Spe"},
        {"12345678", 9, "12345678"},
        {"123456789", 9, "12345678"},
        {"abc", 1, ""},
        {"x\xC2\xB5s", 3, "x"}, // "xµs": µ would be split after one byte
        {"x\xC2\xB5s", 4, "x\xC2\xB5"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"}, // two euro signs, room for one and a half
    };
    for (const TextCase& c : cases)
    {
        char buffer[64];
        std::memset(buffer, 0x7F, sizeof(buffer));
        const int written = vst2::CopyText(buffer, c.Room, c.Source);
        EXPECT_STREQ(buffer, c.Expected) << c.Source << " in " << c.Room;
        EXPECT_EQ(written, int(std::strlen(c.Expected)));
        for (int i = c.Room; i < int(sizeof(buffer)); ++i)
            ASSERT_EQ(buffer[i], 0x7F) << "byte " << i << " written past the room of " << c.Room;
    }
}

TEST(YVST2Text, NullSourceAndNoRoom)
{
    char buffer[4] = {'a', 'b', 'c', 0};
    EXPECT_EQ(vst2::CopyText(buffer, 4, nullptr), 0);
    EXPECT_STREQ(buffer, "");
    buffer[0] = 'z';
    EXPECT_EQ(vst2::CopyText(buffer, 0, "text"), 0);
    EXPECT_EQ(buffer[0], 'z');
    EXPECT_EQ(vst2::CopyText(nullptr, 8, "text"), 0);
}

} // namespace
