// A window described in XML with the standard controls: the loader knows their elements from the
// start, without any registration by the program.
#include "YStandardTestSupport.h"

#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValue.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <typeinfo>

namespace
{

// Uses one element for each standard control, nested layouts inside a panel, items of a menu and a
// combo edit, and value children of the value controls. Each control has an id for FindControl.
const char* const Description = R"(<window>
  <menubar id="bar"><item text="File"><item text="Open" id="1"/></item></menubar>
  <top>
    <label id="label" text="Drive"/>
    <static id="static" text="Rotor"/>
    <multilinestatic id="lines" text="One&#10;Two"/>
    <panel id="panel"><left><button id="button" text="Go"/><checkbox id="check" text="Slow"/></left></panel>
    <edit id="edit" text="Horn"/>
    <comboedit id="combo"><items><item text="Chorale"/><item text="Tremolo"/></items></comboedit>
    <knob id="knob" label="Speed"><value type="int" min="0" max="10" value="4"/></knob>
    <rotator id="rotator"><value type="int" min="0" max="10" value="2"/></rotator>
    <tracker id="tracker"><value type="int" min="0" max="10" value="5"/></tracker>
    <valuebutton id="valuebutton"><value type="int" min="0" max="3" value="1"/></valuebutton>
    <switcher id="switcher"><value type="int" min="0" max="3" value="2"/></switcher>
    <scrollbar id="scrollbar" mmin="0" mmax="99" pagesize="10"/>
    <zoomer id="zoomer"/>
    <splitter id="splitter"/>
    <container id="container"/>
  </top>
</window>)";

// The text is written into a memory stream and rewound to the start before parsing, since the load
// reads from the stream's current position. EXPECT rather than ASSERT is used because gtest's
// ASSERT macros can only return from void functions.
std::unique_ptr<YXmlItem> Parse(const char* text)
{
    auto root = std::make_unique<YXmlItem>();
    YMemoryStream stream;
    stream.Write(text, static_cast<int>(std::char_traits<char>::length(text)));
    stream.Seek(0, YSeekStart);
    EXPECT_TRUE(root->LoadFromStream(stream));
    return root;
}

} // namespace

// Builds the window from the description, checks that each id has exactly the expected class and
// some loaded content, then clicks the built button.
TEST_F(YGuiTest, AWindowDescribedInXmlIsBuiltOfTheStandardControls)
{
    // Other tests may have put their own classes under the standard names.
    YRegisterStandardControls();
    auto root = Parse(Description);
    // The parsed root is either an unnamed document node whose first sub-item is the window
    // element, or the window element itself.
    YXmlItem& document = root->GetName().IsEmpty() ? *root->GetSubItemAt(0) : *root;
    YWindow window(nullptr, "w", "Described");
    window.SetFlag(YFlagAutoSaveState, false);
    window.LoadChildrenXML(document, false);

    struct Expected
    {
        const char* Id;
        const std::type_info& Type;
    };
    const Expected table[] = {
        {"bar", typeid(YMenuBar)},
        {"label", typeid(YLabel)},
        {"static", typeid(YStatic)},
        {"lines", typeid(YStaticMultiLine)},
        {"panel", typeid(YPanel)},
        {"button", typeid(YButton)},
        {"check", typeid(YCheckBox)},
        {"edit", typeid(YEdit)},
        {"combo", typeid(YComboEdit)},
        {"knob", typeid(YKnob)},
        {"rotator", typeid(YRotator)},
        {"tracker", typeid(YTracker)},
        {"valuebutton", typeid(YValueButton)},
        {"switcher", typeid(YSwitcher)},
        {"scrollbar", typeid(YScrollBar)},
        {"zoomer", typeid(YZoomer)},
        {"splitter", typeid(YSplitter)},
    };
    for (const Expected& expected : table)
    {
        YControl* control = window.FindControl(expected.Id);
        ASSERT_NE(control, nullptr) << expected.Id;
        // typeid on the dereferenced polymorphic control gives its dynamic class, so a derived or
        // base class would not match.
        EXPECT_EQ(typeid(*control), expected.Type) << expected.Id;
    }
    // The loaded content is checked: the edit's text, the combo's two items, the knob's value of
    // 4, and the menu bar's single top item.
    EXPECT_EQ(static_cast<YEdit*>(window.FindControl("edit"))->GetText(), YString("Horn"));
    EXPECT_EQ(static_cast<YComboEdit*>(window.FindControl("combo"))->GetMenu()->GetItemCount(), 2);
    EXPECT_EQ(static_cast<YKnob*>(window.FindControl("knob"))->GetValue()->GetText(), YString("4"));
    EXPECT_EQ(static_cast<YMenuBar*>(window.FindControl("bar"))->GetItemCount(), 1);

    // The built window works: a click on its button reaches the button's handlers.
    window.ShowWindow();
    // Pending messages are processed after showing, before the button's position is read for the
    // click.
    System->Pump();
    YEventLog log;
    auto* button = static_cast<YButton*>(window.FindControl("button"));
    button->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    YSize center = CenterOf(button);
    System->InjectMouse(&window, YMsgLeftDown, center.x, center.y);
    System->InjectMouse(&window, YMsgLeftUp, center.x, center.y);
    System->Pump();
    // Exactly one click is recorded, sent by the button. The pointer is compared as the YControl*
    // the event carries, converted to void*.
    EXPECT_EQ(log.Senders, std::vector<void*>{static_cast<YControl*>(button)});
}
