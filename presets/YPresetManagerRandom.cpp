// Random names from the word list and random presets of YPresetManagerBase.
#include "presets/YPresetManagerBase.h"

#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/files/YFileStream.h"

#include <algorithm>
#include <cmath>

namespace
{

// One line of the stream, each byte the character of the same code (0-255), without the line
// end; false when the stream was already at its end.
bool ReadByteLine(YStream& stream, YString& line)
{
    line.Clear();
    char chunk[256];
    int status;
    do
    {
        status = stream.ReadLine(chunk, sizeof chunk);
        for (const char* byte = chunk; *byte != 0; ++byte)
            line += static_cast<unsigned short>(static_cast<unsigned char>(*byte));
    } while (status == YLineContinues);
    return !(line.IsEmpty() && status == YLineAtEnd);
}

} // namespace

YString YPresetManagerBase::GetWordListPath() const
{
    const YModule* module = YGetModule();
    if (module == nullptr)
        YThrowTranslated("The word list cannot be found because the library is not initialised.");
    return module->GetDataPath_File_User("!wordlist.txt", false);
}

YString YPresetManagerBase::ReadRandomWord(YStream& stream)
{
    const std::int64_t size = stream.GetSize();
    if (size <= 0)
        YThrowTranslated("The word list is empty.");
    const std::uint64_t position = YRandomState::NextWide() % static_cast<std::uint64_t>(size);
    stream.Seek(static_cast<std::int64_t>(position), YSeekStart);
    // The rest of the line the position fell in; the word is on the next line.
    YString word;
    ReadByteLine(stream, word);
    if (!ReadByteLine(stream, word))
    {
        // The position fell in the last line: the word list goes on with its second line.
        stream.Seek(0, YSeekStart);
        ReadByteLine(stream, word);
        if (!ReadByteLine(stream, word))
            YThrowTranslated("The word list needs at least two lines.");
    }
    const int slash = word.FindCharacter('/');
    if (slash >= 0)
        word.Delete(slash, word.GetLength() - slash);
    return word;
}

YString YPresetManagerBase::GenerateRandomName() const
{
    YFileStream words(GetWordListPath(), YFileStream::FlagRead);
    const YString first = ReadRandomWord(words);
    const YString second = ReadRandomWord(words);
    YString name = first + " " + second;
    MakeLowerCase(name);
    if (name[0] >= 'a' && name[0] <= 'z')
        name = YString(static_cast<unsigned short>(name[0] - 'a' + 'A')) + name.Mid(1);
    return name;
}

void MakeLowerCase(YString& text)
{
    YString lower;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const unsigned short unit = text[i];
        lower += static_cast<unsigned short>(unit >= 'A' && unit <= 'Z' ? unit - 'A' + 'a' : unit);
    }
    text = lower;
}

bool YPresetManagerBase::LoadRandomPreset(YControl* sender)
{
    LoadXML();
    YPresetList list;
    CollectPresets(Tree, list, true);
    if (list.IsEmpty())
        return false;
    YXmlItem& preset = *list[static_cast<int>(YRandomState::DrawIndex(static_cast<std::uint32_t>(list.GetCount())))];
    // Taken before the load: handlers of the change may read the file again and rebuild the tree.
    const YString id = GetPresetPath(preset);
    const YString name = preset.GetAttributeWithDefault("name", YString());
    if (!TryLoadPreset(preset, sender))
        return false;
    SetCurrent(id, name);
    ActualisePresetsButton();
    YPresetNotifyParams params;
    params.value = this;
    OnRandomPresetLoaded.Execute(params);
    return true;
}

int YPresetManagerBase::GetMergePasses(int remaining, bool multi)
{
    if (multi)
        return std::max(std::min(remaining, 3), std::min(remaining / 2, 8));
    return std::clamp(static_cast<int>(std::pow(static_cast<double>(remaining), 0.4)), 1, 7);
}
