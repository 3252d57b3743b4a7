/*
 * Fills a YXmlLoader with the XML element names of the standard controls. Most names bind a
 * control class through RegisterControl. The edits, the file selector and the progress bar each
 * get a small Creator that builds the control with fixed constructor arguments and then passes it
 * to YXmlLoader::FinishControl. "items" and "item" are registered as skipped. The dialog controls
 * are registered last, so any name they share with this list replaces the one here.
 */
#include "gui/standard/YStandardControls.h"

#include "gui/controls/YXmlLoader.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/lists/YFileListBox.h"
#include "gui/lists/YFileSelector.h"
#include "gui/lists/YListBox.h"
#include "gui/lists/YTreeControl.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YComboEdit.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YMenu.h"
#include "gui/standard/YKnob.h"
#include "gui/standard/YScrollBar.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YStatic.h"
#include "gui/standard/YTabSet.h"

namespace
{

// Edits described in XML carry the keyboard button.
class YEditWithKeyboardCreator : public YXmlLoader::Creator
{
public:
    // The trailing true is the argument that separates this edit from a plain YEdit; the element's
    // own settings are applied by FinishControl afterwards.
    void Create(YControl* parent, YXmlItem& element, bool intoLayout) override
    {
        YXmlLoader::FinishControl(parent, new YEdit(parent, YString(), YString(), true), element, intoLayout);
    }
};

class YMultiLineEditWithKeyboardCreator : public YXmlLoader::Creator
{
public:
    void Create(YControl* parent, YXmlItem& element, bool intoLayout) override
    {
        YXmlLoader::FinishControl(parent, new YMultiLineEdit(parent, YString(), YString(), true), element, intoLayout);
    }
};

// "fileselector": rooted at "/", no filters, captions, both button rows, icons.
class YFileSelectorCreator : public YXmlLoader::Creator
{
public:
    void Create(YControl* parent, YXmlItem& element, bool intoLayout) override
    {
        // 0x76 is passed as given, together with the "/" root and no filter list.
        YXmlLoader::FinishControl(parent, new YFileSelector(parent, YString(), "/", nullptr, 0x76), element,
                                  intoLayout);
    }
};

class YProgressBarCreator : public YXmlLoader::Creator
{
public:
    void Create(YControl* parent, YXmlItem& element, bool intoLayout) override
    {
        // Every XML progress bar starts with the 0 and 100 bounds; the element can change them
        // only through what FinishControl reads.
        YXmlLoader::FinishControl(parent, new YProgressBar(parent, YString(), 0, 100), element, intoLayout);
    }
};

} // namespace

// Registration order matters only for duplicate names, where the later call wins; the dialog call
// comes last for that reason.
void YRegisterStandardControls(YXmlLoader& loader)
{
    loader.RegisterControl<YStatic>("static");
    loader.RegisterControl<YLabel>("label");
    loader.RegisterControl<YStaticMultiLine>("multilinestatic");
    loader.RegisterControl<YPanel>("panel");
    loader.RegisterControl<YButton>("button");
    loader.RegisterControl<YCheckBox>("checkbox");
    loader.Register("edit", std::make_unique<YEditWithKeyboardCreator>());
    loader.Register("multilineedit", std::make_unique<YMultiLineEditWithKeyboardCreator>());
    loader.RegisterControl<YComboEdit>("comboedit");
    loader.RegisterControl<YMenuBar>("menubar");
    // Read by the combo edit and the menu bar themselves.
    loader.RegisterSkipped("items");
    loader.RegisterSkipped("item");
    loader.RegisterControl<YTracker>("tracker");
    loader.RegisterControl<YKnob>("knob");
    loader.RegisterControl<YRotator>("rotator");
    loader.RegisterControl<YValueButton>("valuebutton");
    loader.RegisterControl<YSwitcher>("switcher");
    loader.RegisterControl<YScrollBar>("scrollbar");
    loader.RegisterControl<YZoomer>("zoomer");
    loader.RegisterControl<YSplitter>("splitter");
    loader.RegisterControl<YListBox>("listbox");
    loader.RegisterControl<YFileListBox>("filelistbox");
    loader.RegisterControl<YTreeControl>("treecontrol");
    loader.RegisterControl<YDirectoryTreeControl>("directorytree");
    loader.RegisterControl<YTabSet>("tabset");
    loader.Register("fileselector", std::make_unique<YFileSelectorCreator>());
    loader.Register("progressbar", std::make_unique<YProgressBarCreator>());
    YRegisterDialogControls(loader);
}

// Does the same on the loader that YXmlLoader::Get() returns.
void YRegisterStandardControls()
{
    YRegisterStandardControls(YXmlLoader::Get());
}
