// ykrender's --text reader and the plug-in's agree: every parameter's own text at 201 values
// across its range reads, through ykrender, to the value the plug-in's getParamValueByString
// gives, and that value shows the text again.
#include "tests/foundation/files/YTestFolder.h"

#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "tools/render/YRenderJob.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(YRenderTextReader, EveryParametersOwnTextsReadAsThePlugInReadsThem)
{
    YScopedEnvironment data("XDG_DATA_DIRS", YK_DATA_DIRS);
    YVST3PluginLoader loader(YString(YK_VST3_BUNDLE));
    int checked = 0;
    for (int i = 0; i < loader.GetParameterCount(); ++i)
    {
        const YVST3PluginLoader::Parameter parameter = loader.GetParameter(i);
        // The bypass shows the plug-in's state, whatever value is asked for.
        if ((parameter.Flags & vst3::ParameterInfo::kIsBypass) != 0)
            continue;
        SCOPED_TRACE(std::to_string(parameter.Id) + " " + parameter.Title.ToStdString());
        for (int k = 0; k <= 200; ++k)
        {
            const YString text = loader.GetParameterText(parameter.Id, k / 200.0);
            SCOPED_TRACE(text.ToStdString());
            YRenderOptions::ParameterSetting setting;
            setting.Name = parameter.Title.ToStdString();
            setting.Text = text.ToStdString();
            setting.IsText = true;
            double read = -1.0;
            EXPECT_NO_THROW(read = YRenderJob::ReadDisplayText(loader, parameter, setting));
            double plugIns = -2.0;
            EXPECT_TRUE(loader.ParseParameterText(parameter.Id, text, plugIns));
            EXPECT_EQ(read, plugIns);
            EXPECT_EQ(loader.GetParameterText(parameter.Id, read), text);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
