// Helpers of the list and tree tests: a shown window holding one list-like control of a given
// client size, points of its rows, and a recorder of the lists' events.
#pragma once

#include "YStandardTestSupport.h"

#include "gui/lists/YListBox.h"

#include <string>
#include <vector>

// A window whose top layout holds the control at its minimal client size.
template <class T>
struct YShownList
{
    std::unique_ptr<YWindow> Window;
    T* List = nullptr;

    YShownList(YSize clientSize, const std::function<void(T*)>& setUp)
    {
        YRegisterStandardControls();
        Window = std::make_unique<YWindow>(nullptr, "panel", "Panel");
        Window->SetFlag(YFlagAutoSaveState, false);
        YLayout* layout = new YLayoutTop(Window.get());
        List = new T(Window.get(), "list");
        List->SetLayoutRatio({0, 0});
        List->SetMinimalClientSize(clientSize);
        setUp(List);
        layout->AddControl(List);
        Window->ShowWindow();
        YEventProcessor::GetGlobal().ProcessEvents();
    }
    // A point in window coordinates, given in the list's own coordinates.
    YSize InWindow(YSize local) const
    {
        YRectT<int> rect = List->GetRectInWindow();
        return {rect.x1 + local.x, rect.y1 + local.y};
    }
};

// Records the events of lists and trees in the order they arrive.
struct YListEventLog : YEventTarget
{
    void OnSelection(YOnNotifyParams*) { Entries.push_back("selection"); }
    void OnScroll(YOnNotifyParams*) { Entries.push_back("scroll"); }
    void OnActivate(YOnNotifyParams*) { Entries.push_back("activate"); }
    void OnDrag(YOnListItemParams<YVector2DT<int>>* params)
    {
        Entries.push_back("drag " + std::to_string(params->item.x) + " " + std::to_string(params->item.y));
    }
    void OnMove(YOnListItemParams<YVector2DT<int>>* params)
    {
        Entries.push_back("move " + std::to_string(params->item.x) + " " + std::to_string(params->item.y));
    }
    template <class Item>
    void OnCheck(YOnListItemParams<Item*>* params)
    {
        Entries.push_back("check " + params->item->GetIdentity().ToStdString());
    }

    template <class List>
    void Watch(List* list)
    {
        list->OnSelectionChange.AddHandler(this, &YListEventLog::OnSelection);
        list->OnScroll.AddHandler(this, &YListEventLog::OnScroll);
        list->OnActivate.AddHandler(this, &YListEventLog::OnActivate);
        // The item events of list boxes; trees have only the notify events of the base.
        if constexpr (requires { list->OnItemDrag; })
        {
            list->OnItemDrag.AddHandler(this, &YListEventLog::OnDrag);
            list->OnItemMove.AddHandler(this, &YListEventLog::OnMove);
            using Item = std::remove_pointer_t<decltype(list->GetItem(0))>;
            list->OnItemCheck.AddHandler(this, &YListEventLog::OnCheck<Item>);
        }
    }
    // Delivers the posted events and returns what arrived since the last call.
    std::vector<std::string> Take()
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        std::vector<std::string> taken;
        taken.swap(Entries);
        return taken;
    }

    std::vector<std::string> Entries;
};

// Items named "Item 0" .. "Item n-1".
inline void YFillList(YListBox* list, int count)
{
    for (int i = 0; i < count; i++)
        list->AddItem(new YListBoxItem(YMakeRowTextContent(YString("Item ") + YString::FromInteger(i))));
}

// The row texts in their order.
template <class List>
std::vector<std::string> YRowTexts(List* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->GetItemCount(); i++)
        texts.push_back(list->GetItem(i)->GetIdentity().ToStdString());
    return texts;
}
