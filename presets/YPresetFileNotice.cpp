/*
 * Both functions stat the path, following links, and judge only the file's type and size. A failed
 * stat counts as no file of another kind and gives no message.
 */
#include "presets/YPresetFileNotice.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"

#include <sys/stat.h>

bool IsPresetFileOfOtherKind(const YString& path)
{
    struct stat info;
    return ::stat(ToSystemPath(path).c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

YString GetEmptyPresetFileMessage(const YString& path)
{
    struct stat info;
    if (::stat(ToSystemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0)
        return YString();
    YString message = YTranslateMessage("The preset file \"{0}\" is empty, so it holds no presets to show. The "
                                        "first preset you store fills it.");
    // Puts the path in place of {0} in the translated text.
    message.ReplaceNoCase("{0}", path);
    return message;
}
