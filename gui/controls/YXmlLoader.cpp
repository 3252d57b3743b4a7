/*
 * Keeps one registry, built on first use, that turns the elements of a GUI description into
 * controls and layouts. Names are stored under ToKey, so lookups ignore case and accents, and
 * registering a name again replaces its creator. A control creator builds the control, lets it
 * read its element and adds it to the parent's last layout. A layout creator builds the layout and
 * then loads the element's children into the parent.
 */
#include "gui/controls/YXmlLoader.h"

#include "foundation/core/YException.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/layouts/YLayout.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutCorner.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/graphs/YSignalGeneratorEditor.h"
#include "gui/standard/YStandardControls.h"
#include "gui/values/YValueCreators.h"
#include "streams/xml/YXmlItem.h"

namespace
{

std::u16string ToKey(const YString& name)
{
    // Accents are folded before lower-casing, and each code unit of the result becomes one
    // character of the key, so "Grid" and "grid" share one entry.
    YString folded = name;
    folded.FoldAccents();
    folded = folded.ToLower();
    std::u16string key;
    for (int i = 0; i < folded.GetLength(); i++)
        key.push_back(static_cast<char16_t>(folded[i]));
    return key;
}

} // namespace

YXmlLoader::YXmlLoader()
{
    Register("grid",
             std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutGrid(owner, 1, 0); }));
    Register("top", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutTop(owner); }));
    Register("left", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutLeft(owner); }));
    Register("right", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutRight(owner); }));
    Register("bottom", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutBottom(owner); }));
    Register("corner", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutCorner(owner); }));
    Register("vertical",
             std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutVertical(owner); }));
    Register("horizontal",
             std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutHorizontal(owner); }));
    Register("overlay", std::make_unique<Layout>([](YControl* owner) -> YLayout* { return new YLayoutSwitch(owner); }));
    Register("occupyborder", std::make_unique<Layout>([](YControl* owner) -> YLayout*
                                                      { return new YLayoutOccupyBorder(owner, 0, 0, 0, 0); }));
    // YRegisterStandardControls runs after these, so any name it registers again replaces the
    // creator above; "signalgenerator" comes last and replaces any earlier one.
    RegisterControl<YControl>("control");
    RegisterControl<YContainer>("container");
    RegisterControl<YSpacer>("spacer");
    RegisterSkipped("value");
    RegisterSkipped("maxvalue");
    YRegisterStandardControls(*this);
    RegisterControl<YSignalGeneratorEditor>("signalgenerator");
}

YXmlLoader& YXmlLoader::Get()
{
    static YXmlLoader loader;
    return loader;
}

void YXmlLoader::Register(const YString& name, std::unique_ptr<Creator> creator)
{
    Creators[ToKey(name)] = std::move(creator);
}

void YXmlLoader::RegisterSkipped(const YString& name)
{
    // Duplicates are tested by key, so names that differ only in case or accents are kept once.
    for (const YString& skipped : Skipped)
        if (ToKey(skipped) == ToKey(name))
            return;
    Skipped.push_back(name);
}

YXmlLoader::Creator* YXmlLoader::FindCreator(YXmlItem& element)
{
    auto found = Creators.find(ToKey(element.GetName()));
    if (found != Creators.end())
        return found->second.get();
    // Skipped names are compared with EqualsNoCase, not by key; a match answers null, and the
    // caller passes the element by.
    for (const YString& skipped : Skipped)
        if (skipped.EqualsNoCase(element.GetName()))
            return nullptr;
    YString message = YTranslateMessage("Unknown element in a GUI description ({0}).");
    message.ReplaceNoCase("{0}", element.GetName());
    throw YException(message, YErrorStreamData);
}

void YXmlLoader::FinishControl(YControl* parent, YControl* control, YXmlItem& element, bool intoLayout)
{
    control->LoadXML(element);
    // The control reads its element before it joins a layout; the parent's client control, and any
    // control whose parent has no layouts, stay out of every layout.
    if (intoLayout && parent && parent->GetClientControl() != control && !parent->GetLayouts().empty())
    {
        YLayout* layout = parent->GetLayouts().back();
        layout->AddControl(control);
        // The layout reads its settings for this control from the control's own element.
        layout->LoadItemXML(control, element);
    }
}

void YXmlLoader::Layout::Create(YControl* parent, YXmlItem& element, bool)
{
    YLayout* layout = Make(parent);
    layout->LoadXML(element);
    // The intoLayout argument is ignored; the children are loaded with true, so FinishControl puts
    // each child control into the parent's last layout.
    parent->LoadChildrenXML(element, true);
}

YValue* YXmlLoader::CreateValue(YXmlItem& element)
{
    const YValueCreator* creator = FindValueCreator(element.GetRequiredAttribute("type"));
    // A type that names no value class gives null rather than an exception.
    return creator ? creator->Create(element) : nullptr;
}
