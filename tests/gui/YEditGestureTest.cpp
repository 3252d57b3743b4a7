// The edit gestures of the value controls: one from the press of a button to the release of the
// last, one for a burst of wheel steps (ended by the framework's timer, on its manual clock), and
// an end when another control is taken, the pointer leaves, the control hides or goes.
#include "YStandardTestSupport.h"

#include "foundation/threads/YMainLoop.h"
#include "gui/controls/YEditGesture.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"

#include <functional>
#include <string>

namespace
{

using YRealValue = YValueNumber<double, double, 0, 0>;

// Records the gestures it takes and the changes of the controls, in one line of events.
struct GestureLog : YEditGesture::Listener, YEventTarget
{
    GestureLog() { YEditGesture::AddListener(this); }
    ~GestureLog() override { YEditGesture::RemoveListener(this); }
    bool OnEditGestureBegin(YControl* control) override
    {
        Events.push_back("begin " + control->GetName().ToStdString());
        return true;
    }
    void OnEditGestureEnd(YControl* control) override { Events.push_back("end " + control->GetName().ToStdString()); }
    void OnChange(YOnNotifyParams* params)
    {
        const std::string name = static_cast<YControl*>(params->sender)->GetName().ToStdString();
        // Runs of changes are one entry: how many a drag makes is the control's business.
        if (Events.empty() || Events.back() != "change " + name)
            Events.push_back("change " + name);
    }
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
    std::vector<std::string> Events;
};

class YEditGestureTest : public YGuiTest
{
protected:
    void SetUp() override
    {
        YGuiTest::SetUp();
        // The burst's end runs on the main loop's timers: this thread pumps them by a clock of its own.
        YMainLoop::UseManualClock(true);
        YMainLoop::Pump(0);
    }
    void TearDown() override
    {
        YMainLoop::UseManualClock(false);
        YGuiTest::TearDown();
    }

    // A panel with two controls of the kind, A and B, each on a value of its own.
    void Build(const std::function<YControlValue*(YControl*, const char*, YValue*)>& make)
    {
        Panel = std::make_unique<YTestPanel>(
            [&](YControl* w, YLayout* l)
            {
                for (int i = 0; i < 2; ++i)
                {
                    auto* value = new YRealValue(YLinkedValue<double>(&Numbers[i]), 0.0, 1.0);
                    value->SetDefaultValue(0.25);
                    YControlValue* control = make(w, i == 0 ? "A" : "B", value);
                    control->SetMinimalClientSize({160, 40});
                    control->OnChange.AddHandler(&Log, &GestureLog::OnChange);
                    l->AddControl(control);
                    Controls[i] = control;
                }
            });
        Window = Panel->Window.get();
    }
    // Where the pointer takes a control: a knob by its body, the others left of their texts.
    static YSize Grip(YControl* control)
    {
        const YRectT<int> rect = control->GetRectInWindow();
        const int x = dynamic_cast<YKnob*>(control) != nullptr ? rect.x1 + 4 : rect.x1 + (rect.x2 - rect.x1) / 5;
        return {x, (rect.y1 + rect.y2) / 2};
    }
    void Press(int type, YControl* control, int dx = 0, int dy = 0)
    {
        const YSize grip = Grip(control);
        System->InjectMouse(Window, type, grip.x + dx, grip.y + dy,
                            type == YMsgMouseMove ? uint8_t(YModLeftButton) : uint8_t(0));
    }
    void Wheel(YControl* control, double notches)
    {
        const YSize grip = Grip(control);
        System->InjectWheel(Window, grip.x, grip.y, notches);
    }

    GestureLog Log;
    double Numbers[2] = {0.5, 0.5};
    YControlValue* Controls[2] = {};
    std::unique_ptr<YTestPanel> Panel;
    YControl* Window = nullptr;
};

using Maker = std::function<YControlValue*(YControl*, const char*, YValue*)>;
struct Kind
{
    const char* Name;
    Maker Make;
};
const Kind Kinds[] = {
    {"knob", [](YControl* w, const char* n, YValue* v) -> YControlValue* { return new YKnob(w, n, v, true); }},
    {"value button",
     [](YControl* w, const char* n, YValue* v) -> YControlValue* { return new YValueButton(w, n, v, true); }},
    {"tracker", [](YControl* w, const char* n, YValue* v) -> YControlValue* { return new YTracker(w, n, v, true); }},
};

} // namespace

TEST_F(YEditGestureTest, ADragIsOneGestureFromThePressToTheRelease)
{
    for (const Kind& kind : Kinds)
    {
        Build(kind.Make);
        YControl* a = Controls[0];
        Press(YMsgLeftDown, a);
        for (int step = 1; step <= 20; ++step)
            Press(YMsgMouseMove, a, step, -step);
        EXPECT_EQ(YEditGesture::GetControl(), a) << kind.Name;
        Press(YMsgLeftUp, a, 20, -20);
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A", "end A"})) << kind.Name;
        EXPECT_EQ(YEditGesture::GetControl(), nullptr) << kind.Name;
    }
}

TEST_F(YEditGestureTest, AResetByTheRightButtonIsOneGesture)
{
    for (const Kind& kind : Kinds)
    {
        Build(kind.Make);
        Numbers[1] = 0.9;
        Controls[1]->Actualise();
        Press(YMsgRightDown, Controls[1]);
        Press(YMsgRightUp, Controls[1]);
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin B", "change B", "end B"})) << kind.Name;
    }
}

TEST_F(YEditGestureTest, AWheelBurstIsOneGestureThatTheTimerEnds)
{
    for (const Kind& kind : Kinds)
    {
        Build(kind.Make);
        YControl* a = Controls[0];
        for (int step = 0; step < 5; ++step)
        {
            Wheel(a, 1);
            // Each step within the burst keeps the gesture open.
            YMainLoop::AdvanceClock(YEditGesture::WheelBurstMilliseconds - 100);
        }
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A"})) << kind.Name;
        YMainLoop::AdvanceClock(100);
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"end A"})) << kind.Name;
        // The next step is a new burst.
        Wheel(a, -1);
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A"})) << kind.Name;
        YMainLoop::AdvanceClock(YEditGesture::WheelBurstMilliseconds);
        EXPECT_EQ(Log.Take(), (std::vector<std::string>{"end A"})) << kind.Name;
    }
}

TEST_F(YEditGestureTest, AWheelBurstEndsWhenAnotherControlIsTakenOrThePointerLeaves)
{
    Build(Kinds[0].Make);
    YControl* a = Controls[0];
    YControl* b = Controls[1];
    Wheel(a, 1);
    Press(YMsgLeftDown, b);
    Press(YMsgMouseMove, b, 0, -10);
    Press(YMsgLeftUp, b, 0, -10);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A", "end A", "begin B", "change B", "end B"}));
    // The timer of A's burst ends nothing later.
    YMainLoop::AdvanceClock(YEditGesture::WheelBurstMilliseconds);
    EXPECT_TRUE(Log.Take().empty());

    Wheel(a, 1);
    Wheel(b, 1);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A", "end A", "begin B", "change B"}));
    // The pointer leaves B for A, which it does not take.
    const YSize over = Grip(a);
    System->InjectMouse(Window, YMsgMouseMove, over.x, over.y);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"end B"}));
}

TEST_F(YEditGestureTest, AWheelStepDuringADragAndAPressDuringABurstContinueTheGesture)
{
    Build(Kinds[0].Make);
    YControl* a = Controls[0];
    Wheel(a, 1);
    Press(YMsgLeftDown, a);
    Press(YMsgMouseMove, a, 0, -5);
    Wheel(a, 1);
    // The burst's time runs out while the button is held: the drag goes on.
    YMainLoop::AdvanceClock(2 * YEditGesture::WheelBurstMilliseconds);
    Press(YMsgMouseMove, a, 0, -9);
    Press(YMsgLeftUp, a, 0, -9);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A", "end A"}));
}

TEST_F(YEditGestureTest, AGestureEndsWhenTheWindowHidesOrTheControlGoesMidDrag)
{
    Build(Kinds[0].Make);
    Press(YMsgLeftDown, Controls[0]);
    Press(YMsgMouseMove, Controls[0], 0, -5);
    Window->HideWindow();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "change A", "end A"}));
    EXPECT_EQ(YEditGesture::GetControl(), nullptr);

    Build(Kinds[1].Make);
    Press(YMsgLeftDown, Controls[1]);
    Press(YMsgMouseMove, Controls[1], 0, -5);
    Panel.reset();
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin B", "change B", "end B"}));
    EXPECT_EQ(YEditGesture::GetControl(), nullptr);
}

TEST_F(YEditGestureTest, AListenerThatGoesHearsNothingMoreAndTheFirstThatTakesAGestureHearsItsEnd)
{
    Build(Kinds[0].Make);
    struct Refusing : YEditGesture::Listener
    {
        bool OnEditGestureBegin(YControl*) override
        {
            ++Asked;
            return false;
        }
        void OnEditGestureEnd(YControl*) override { ++Ended; }
        int Asked = 0, Ended = 0;
    };
    // The refusing listener is asked first.
    Refusing refusing;
    YEditGesture::RemoveListener(&Log);
    YEditGesture::AddListener(&refusing);
    YEditGesture::AddListener(&Log);
    Press(YMsgLeftDown, Controls[0]);
    Press(YMsgLeftUp, Controls[0]);
    EXPECT_EQ(refusing.Asked, 1);
    EXPECT_EQ(refusing.Ended, 0);
    EXPECT_EQ(Log.Take(), (std::vector<std::string>{"begin A", "end A"}));

    YEditGesture::RemoveListener(&Log);
    Press(YMsgLeftDown, Controls[0]);
    YEditGesture::AddListener(&Log);
    YEditGesture::RemoveListener(&refusing);
    Press(YMsgLeftUp, Controls[0]);
    EXPECT_TRUE(Log.Take().empty());
    EXPECT_EQ(refusing.Asked, 2);
    EXPECT_EQ(refusing.Ended, 0);
}
