// YPluginMetersArea: the meters area of the plug-in's editor. It builds the meter set's controls
// in a host control from the plug-in core's meter set (one view per measurement the core
// measures, with its axis, colours, styles, drawing orders and groups), tells the core which
// measurements are looked at, and counts as a reader of the meters while it lives. The editor
// owns the area and destroys it before the plug-in; the area owns its views and the meter set's
// controls, the core its sources.
#pragma once

#include "dsp/meters/YPluginMeters.h"
#include "gui/meters/YMeterSetControls.h"

#include <memory>
#include <vector>

class YAudioEffectPluginToAudioPluginAdapter;
class YControl;
class YMeterView;

// What the editor asks of its meters area beyond the core's meter options.
struct YPluginMetersAreaOptions
{
    bool WidthGraphActive = false;
    bool LeftAxisMinus40dB = false;
    int GainAxisStep = 12;
    // Where the toolbar sits: 0 at the left, 1 at the right, 2 above, 3 below the meters.
    int ToolbarSide = 0;
    // The scales keep their own width; else they widen with the meters.
    bool FixedAxisWidth = false;
    // The effect's own text after the meters' general help.
    YString AdditionalHelp;
};

class YPluginMetersArea
{
public:
    using Options = YPluginMetersAreaOptions;

    // Builds the area in the host, the toolbar on the side the options give.
    YPluginMetersArea(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* host,
                      const Options& options = Options());
    // Keeps the settings in the core and lets every measurement run for other readers.
    ~YPluginMetersArea();
    YPluginMetersArea(const YPluginMetersArea&) = delete;
    YPluginMetersArea& operator=(const YPluginMetersArea&) = delete;

    // The plug-in timer's tick.
    void OnTimer() { Set.OnTimer(); }

    YMeterSetControls& GetSet() { return Set; }
    // The view of a role, null when the area has none.
    YMeterView* GetView(YPluginMeters::Role role) const;
    // The help text the area gave its host.
    const YString& GetHelp() const { return Help; }

private:
    // Creates, registers and binds the view of a role to the core's need flag.
    template <class V>
    std::unique_ptr<V> MakeView(YPluginMeters::Role role, const YString& name, const YString& longName);
    template <class V>
    V* AddView(YPluginMeters::Role role, const YString& name, const YString& longName);
    void AddAxisdB(double minimum, double maximum, int step);
    void AddAxisStereo();
    void AddAxis(YControl* axis);
    void Build();
    void BuildHelp();
    // The graph's colour (alpha 0 keeps the style's), style, opacity, order, activity and groups.
    void SetGraph(YMeterView* view, const YColor& color, uint16_t style, float opacity, int order, bool active,
                  const char* groups);

    YAudioEffectPluginToAudioPluginAdapter& Plugin;
    YPluginMeters& Meters;
    YControl* Host;
    Options AreaOptions;
    YPluginMeters::Options MeterOptions;
    YMeterSetControls Set;
    std::vector<std::unique_ptr<YMeterView>> OwnedViews;
    YMeterView* RoleViews[YPluginMeters::RoleCount] = {};
    YString Help;
};
