// The framework key codes of X keysyms, as data: function and editing keys, the keypad, and the
// keys whose character message goes first. Other keys are looked up by their character.
#pragma once

#include <cstdint>

struct YX11KeyRow
{
    uint32_t keysym;
    int32_t key;
    // The character of the character message (0: none), sent before the key message.
    int32_t character;
};

class YX11KeyTable
{
public:
    // The row of a keysym, or null for a key that goes by its character.
    static const YX11KeyRow* Find(uint32_t keysym);
    // The UTF-16 character of a keysym (Latin-1 and Unicode keysyms); 0 when it has none or it
    // lies beyond U+FFFF (not one character).
    static int32_t GetCharacter(uint32_t keysym);
};
