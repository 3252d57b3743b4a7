// libFuzzer target: every input is read as a GUI description and built into a window of the
// standard controls over the offscreen window system, which is then shown, laid out, painted and
// torn down. It must either build or throw YException; anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"
#include "gui/standard/YStandardControls.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

namespace
{

// The window system and the standard controls, made once for the whole run, with a user data
// folder of their own.
struct Environment
{
    Environment()
    {
        char folder[] = "/tmp/yk-fuzz-gui-XXXXXX";
        if (::mkdtemp(folder) != nullptr)
            ::setenv("XDG_DATA_HOME", folder, 1);
        auto system = std::make_unique<YWindowSystemOffscreen>();
        System = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
        YRegisterStandardControls();
    }

    YWindowSystemOffscreen* System = nullptr;
    std::unique_ptr<YWindows> Windows;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    if (size > (1u << 20))
        return 0;
    YMemoryStream stream;
    stream.SetData(data, static_cast<int>(size));
    try
    {
        YXmlItem document;
        if (document.LoadFromStream(stream))
        {
            YWindow window(nullptr, "fuzz", "Fuzz");
            window.SetFlag(YFlagAutoSaveState, false);
            window.LoadChildrenXML(document, false);
            window.ShowWindow();
            environment.System->Pump();
        }
    }
    catch (const YException&)
    {
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    return 0;
}
