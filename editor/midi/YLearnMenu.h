// The learn menu of a modulator or a multiparameter: "Learn" (the object learns its targets from
// the parameters the user moves next, keeping its links) and "Clear & Learn" (the same after
// dropping all links but the first), then the object's own items. Opening it while the object
// learns ends learning instead. The object owns the menu it shows; main thread only.
#pragma once

#include <cstdint>
#include <functional>

class YControl;
class YMenu;
class YParameterToEditContainerBase;

namespace YLearnMenu
{
enum Item : int64_t
{
    Learn = 0,
    ClearAndLearn = 1,
};

// Ends the object's learning when it learns (null is answered), else builds its learn menu
// (replacing the previous one) and shows it at the clicked control. refresh runs after
// learning began or ended (the buttons' captions show "REC" while the object learns).
YMenu* Show(YParameterToEditContainerBase& object, YControl* clicked, const std::function<void()>& refresh);
// What a chosen item does: learning with or without clearing, or the object's own item.
void Choose(YParameterToEditContainerBase& object, int64_t id, const std::function<void()>& refresh);
} // namespace YLearnMenu
