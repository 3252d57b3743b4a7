// Texts handed to a host: the host owns a fixed-size buffer, the effect writes at most room - 1
// bytes and a terminator. UTF-8 text is cut only between characters.
#pragma once

namespace vst2
{

// Copies source (UTF-8, 0-terminated; null counts as empty) into target, cut to room - 1 bytes
// at a character boundary, and terminates it. Answers the bytes written without the terminator.
// Nothing is written when target is null or room is below 1.
int CopyText(char* target, int room, const char* source);

} // namespace vst2
