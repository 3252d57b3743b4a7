/*
 * Builds a window full of standard controls, each editing a slot of the window's own Numbers,
 * Checks or Group members through linked values. With a positive row count it fills a ten-column
 * grid with rows × 10 small controls that cycle through six kinds. With zero it builds a showcase
 * instead: a header, a menu bar, an upright caption at the left, a labelled grid of control groups
 * and a splitter at the bottom. The destructor deletes the children before those members go away,
 * since every linked control points into them.
 */
#include "gui/standard/YControlGallery.h"

#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueNumber.h"

namespace
{

using YIntValue = YValueNumber<int, int, 1, 0>;

// Used for every button caption in this file, so they all share one content style.
YContent Caption(const char* text)
{
    return YContent(text, 25);
}

} // namespace

// A positive rows builds only the stress grid and returns early; zero or a negative count builds
// the showcase.
YControlGallery::YControlGallery(int rows) : YWindow(nullptr, "Gallery", "Controls")
{
    SetFlag(YFlagAutoSaveState, false);
    // Spreads the starting values over 0..99 so neighbouring controls differ: slot 3 gets 111 %
    // 100 = 11, slot 5 gets 185 % 100 = 85.
    for (int i = 0; i < 64; i++)
        Numbers[i] = (i * 37) % 100;
    if (rows > 0)
    {
        // Ten columns, so each pass of the loop below over ten indices fills one row.
        auto* grid = new YLayoutGrid(this, 10, 0);
        for (int i = 0; i < rows * 10; i++)
        {
            YControl* control = nullptr;
            // The value is made before the switch, so the three kinds that take no value have to
            // delete it. Index 70 reuses slot 70 % 64 = 6, so controls past 64 share slots with
            // earlier ones.
            auto* value = new YIntValue(YLinkedValue<int>(&Numbers[i % 64]), 0, 100);
            // The six kinds repeat down the grid: index 7 gives 7 % 6 = 1, a tracker on
            // Numbers[7].
            switch (i % 6)
            {
                case 0: control = new YKnob(this, "knob", value, true); break;
                case 1: control = new YTracker(this, "tracker", value, true); break;
                case 2:
                    delete value;
                    control = new YButton(this, "button", Caption("Button"));
                    break;
                case 3:
                    delete value;
                    control =
                        new YCheckBox(this, "check", YContent("Check", 24), YLinkedValue<uint8_t>(&Checks[i % 64]));
                    break;
                case 4: control = new YValueButton(this, "valuebutton", value, true); break;
                default:
                    delete value;
                    control = new YLabel(this, "label", YContent("Label", 24));
                    break;
            }
            // Every grid cell is given the same minimum size, so repaint measurements compare like
            // with like.
            control->SetMinimalClientSize({70, 24});
            grid->AddControl(control);
        }
        // The showcase below is skipped entirely in grid mode.
        return;
    }
    auto* layout = new YLayoutTop(this);
    auto* header = new YPanelGradientRed(this, "header", YContent("Standard controls", 24));
    header->SetLayoutRatio({100, 0});
    layout->AddControl(header);
    // The menu bar goes into a top layout of its own, separate from the header's.
    auto* menuBar = new YMenuBar(this, "menubar");
    for (const char* title : {"File", "Edit", "Help"})
    {
        auto* menu = new YMenu();
        // Each of the three menus gets the same single item.
        menu->AddItem(std::make_unique<YMenuItem>("Open", -1, 1));
        menuBar->AddItem(std::make_unique<YMenuBar::Item>(YContent(title, 25), menu, true, true));
    }
    menuBar->SetLayoutRatio({100, 0});
    (new YLayoutTop(this))->AddControl(menuBar);
    // Kept until the end, where the splitter is added to it.
    YLayout* bottom = new YLayoutBottom(this);
    // A caption turned upright at the left of the panel.
    auto* upright = new YStatic(this, "upright", YContent("", 24));
    upright->SetVerticalText("Rotor", true);
    upright->SetLayoutRatio({0, 100});
    (new YLayoutLeft(this))->AddControl(upright);

    auto* splitter = new YSplitter(this, "splitter", true);
    // Held as the base layout type so the label lambda below can add to it.
    YLayout* grid = nullptr;
    auto* gridLayout = new YLayoutGrid(this, 4, 0);
    grid = gridLayout;
    // Every group in the grid starts with a label cell made here, so each row reads as a caption
    // followed by its controls.
    auto label = [&](const char* text)
    {
        auto* l = new YLabel(this, "l", YContent(text, 24));
        grid->AddControl(l);
    };
    label("Buttons");
    grid->AddControl(new YButton(this, "ok", 0));
    grid->AddControl(new YButton(this, "cancel", 1));
    auto* toggle = new YButton(this, "toggle", Caption("Toggle"));
    // Made switchable and then switched, so the toggle starts in its pressed state.
    toggle->SetSwitchable(true);
    toggle->SetSwitched(true);
    grid->AddControl(toggle);

    label("Group");
    // The three buttons all bind to Group and differ only in their switched value, 0 to 2. Group
    // starts at 1, the value given to "Fast".
    for (int i = 0; i < 3; i++)
    {
        static const char* const names[] = {"Slow", "Fast", "Stop"};
        auto* b = new YButton(this, names[i], Caption(names[i]));
        b->BindGroupValue(&Group);
        b->SetSwitchedValue(i);
        b->SetSwitchable(true);
        grid->AddControl(b);
    }

    label("Check boxes");
    // Set before the boxes are made so each is created with its state: the first 1, the second 0
    // and the third 2.
    Checks[0] = 1;
    Checks[2] = 2;
    grid->AddControl(new YCheckBox(this, "c1", YContent("On", 24), YLinkedValue<uint8_t>(&Checks[0])));
    grid->AddControl(new YCheckBox(this, "c2", YContent("Off", 24), YLinkedValue<uint8_t>(&Checks[1])));
    grid->AddControl(new YCheckBox(this, "c3", YContent("Grayed", 24), YLinkedValue<uint8_t>(&Checks[2])));

    label("Knobs");
    // The two knobs edit Numbers[0] and Numbers[1]. The rotator, tracker and value button that
    // follow take slots 2, 3 and 6.
    for (int i = 0; i < 2; i++)
    {
        auto* knob = new YKnob(this, "knob", new YIntValue(YLinkedValue<int>(&Numbers[i]), 0, 100), true);
        knob->SetLabel(YContent(i == 0 ? "Drive" : "Horn", 24));
        knob->SetMinimalClientSize({90, 36});
        grid->AddControl(knob);
    }
    auto* rotator = new YRotator(this, "rotator", new YIntValue(YLinkedValue<int>(&Numbers[2]), 0, 100), true);
    rotator->SetMinimalClientSize({90, 36});
    grid->AddControl(rotator);

    label("Trackers");
    auto* tracker = new YTracker(this, "tracker", new YIntValue(YLinkedValue<int>(&Numbers[3]), 0, 100), true);
    tracker->SetMinimalClientSize({120, 20});
    grid->AddControl(tracker);
    // Set before the interval tracker is built, so its pair starts in order, 20 below 70.
    Numbers[4] = 20;
    Numbers[5] = 70;
    auto* interval = new YTracker(this, "interval", new YIntValue(YLinkedValue<int>(&Numbers[4]), 0, 100), true,
                                  new YIntValue(YLinkedValue<int>(&Numbers[5]), 0, 100), true);
    interval->SetMinimalClientSize({120, 20});
    grid->AddControl(interval);
    auto* valueButton = new YValueButton(this, "vb", new YIntValue(YLinkedValue<int>(&Numbers[6]), 0, 100), true);
    valueButton->SetMinimalClientSize({80, 20});
    grid->AddControl(valueButton);

    label("Edits");
    auto* edit = new YEdit(this, "edit", "Rotor speed");
    edit->SetMinimalClientSize({120, 18});
    grid->AddControl(edit);
    auto* combo = new YComboEdit(this, "combo", "Chorale");
    combo->SetItems({"Chorale", "Tremolo", "Stop"});
    combo->SetMinimalClientSize({120, 18});
    grid->AddControl(combo);
    auto* hint = new YEdit(this, "hint", YString(), true);
    hint->SetHintText("Type a name");
    hint->SetMinimalClientSize({120, 18});
    grid->AddControl(hint);

    label("Choices");
    // Preset within the 0..3 range the switcher's value is given. The selector below gets slot 8
    // preset to 2.
    Numbers[7] = 1;
    auto* switcher = new YSwitcher(this, "switcher", new YIntValue(YLinkedValue<int>(&Numbers[7]), 0, 3), true);
    switcher->SetMinimalClientSize({100, 18});
    grid->AddControl(switcher);
    Numbers[8] = 2;
    auto* selector = new YSelector(this, "selector", new YIntValue(YLinkedValue<int>(&Numbers[8]), 0, 3), true);
    selector->SetMinimalClientSize({160, 18});
    grid->AddControl(selector);
    auto* link = new YStaticLink(this, "link", "https://example.com");
    grid->AddControl(link);

    label("Scrolling");
    auto* bar = new YScrollBar(this, "bar", 1, 0, 99, 30, 20, 1);
    bar->SetMinimalClientSize({140, 16});
    grid->AddControl(bar);
    auto* zoomer = new YZoomer(this, "zoomer", 1, 7, 0.0, 1.0, 0.1);
    zoomer->ZoomIn(false);
    zoomer->SetMinimalClientSize({140, 16});
    grid->AddControl(zoomer);
    auto* box = new YColorBox(this, "box");
    box->ExplicitColor = YColor(40, 160, 220, 255);
    box->CornerRadius = 4;
    box->SetMinimalClientSize({60, 16});
    grid->AddControl(box);

    // The splitter spans the width and holds two cells side by side, with starting column sizes of
    // 100 and 200.
    splitter->SetMinimalClientSize({400, 60});
    splitter->SetLayoutRatio({100, 0});
    splitter->SetGridSize({2, 1});
    // Both cell controls take the splitter, not the window, as their parent.
    splitter->SetCellControl({0, 0}, new YPanelGradientBlack(splitter, "left", YContent("Left", 25)));
    splitter->SetCellControl({1, 0}, new YStaticMultiLine(splitter, "right", "Right side\nof the splitter", 8));
    splitter->GetColumns()[0].Size = 100;
    splitter->GetColumns()[1].Size = 200;
    bottom->AddControl(splitter);
}

YControlGallery::~YControlGallery()
{
    // Runs before the members are destroyed, so no control outlives the Numbers, Checks and Group
    // slots it links to.
    DeleteChildren(0);
}
