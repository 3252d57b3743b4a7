/*
 * Buffers characters in Pending and hands each full batch of 255, then the remainder at Flush, to
 * the target's AppendWide.
 */
#include "foundation/text/YStringAppender.h"

void YStringAppender::AppendCharacter(unsigned short unit)
{
    Pending[Count++] = unit;
    if (Count == BatchSize)
        Flush();
}

void YStringAppender::AppendString(const YString& text)
{
    for (int i = 0; i < text.GetLength(); i++)
        AppendCharacter(text[i]);
}

void YStringAppender::Flush()
{
    Target->AppendWide(Pending, Count);
    Count = 0;
}
