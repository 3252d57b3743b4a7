// The preset manager of an edited type T: YPresetManagerBase with T's preset operations. T
// provides
//   bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
//     writes its settings into the element (without quiet it may first ask for a name and
//     answer false when the user cancels);
//   bool LoadPreset(YXmlItem& preset, YControl* sender);
//     applies the element's content, true when applied (a YException counts as false).
// Both answer false when they fail. T may also provide
//   void PostProcessRandomPreset();
//     a step of its own after a randomizer-driven load (when the pool's folder allows it).
// The owner makes the manager a member, attaches itself and may point the current-preset record
// at its own.
#pragma once

#include "foundation/core/YRandomState.h"
#include "presets/YPresetManagerBase.h"

#include <algorithm>

template <class T>
class YPresetManagerT : public YPresetManagerBase
{
public:
    YPresetManagerT() = default;

    void Attach(T* edited, const YString& identifier, YControl* owner = nullptr)
    {
        AttachObject(edited, identifier, owner);
    }
    T* GetEditedObject() const { return static_cast<T*>(GetEditedValue()); }

    // Loads a mixture of presets: the pool is the top-level folder "Randomizer" or "Randomizer
    // Multi" (each with even chance when both exist; the whole tree when neither does), narrowed
    // to one of its sub-folders drawn by their weights ("Probability" + identifier, default
    // 100). One preset of the pool, drawn by weight when the pool's presets carry weights, is
    // mixed with further presets drawn from the pool ("Merge" 0: none; "Iterations", or a number
    // that grows with the pool) and loaded into the edited object. Returns the pool's size
    // (squared for "Randomizer Multi"); 0 when the object refused or failed the load, which then
    // changes and notifies nothing. A pool below two presets loads nothing.
    int LoadRandomPresetWithRandomizer() override
    {
        LoadXML();
        YXmlItem& root = GetPresetTree();
        const YString weightName = "Probability" + GetIdentifier();

        // The randomizer folder, or the multiple one.
        YXmlItem* pool = FindTopFolder(root, "Randomizer");
        bool multi = false;
        if (pool == nullptr || YRandomState::DrawCoin())
        {
            if (YXmlItem* multiple = FindTopFolder(root, "Randomizer Multi"))
            {
                pool = multiple;
                multi = true;
            }
        }

        // One of its sub-folders by weight.
        bool allowPostProcessing = true;
        if (pool != nullptr)
        {
            YPresetList folders;
            for (YXmlItem* child : pool->GetSubItems())
            {
                if (child->GetName().EqualsNoCase("Directory"))
                    folders.Append(child);
            }
            if (!folders.IsEmpty())
            {
                const int chosen = DrawByWeight(folders, weightName);
                if (chosen >= 0)
                {
                    pool = folders[chosen];
                    if (const YAttribute* allow = pool->FindAttribute("AllowPostProcessing"))
                        allowPostProcessing = allow->Value.ToInteger() != 0;
                }
            }
        }
        YXmlItem& poolFolder = pool != nullptr ? *pool : root;
        YPresetList list;
        CollectPresets(poolFolder, list, false);
        const int n = list.GetCount();

        bool loaded = true;
        if (n >= 2)
        {
            // The starting preset, by weight when the pool's presets carry weights.
            int start;
            if (list[0]->FindAttribute(weightName) != nullptr)
                start = std::max(DrawByWeight(list, weightName), 0);
            else
                start = static_cast<int>(YRandomState::DrawIndex(static_cast<std::uint32_t>(n)));
            YXmlItem result("preset");
            UnpackPresetContent(*list[start], result);
            list.RemoveAt(start, true);

            // Further presets mixed in.
            if (GetInteger(poolFolder, "Merge", 1) != 0)
            {
                int iterations;
                if (poolFolder.FindAttribute("Iterations") != nullptr)
                    iterations = static_cast<int>(GetInteger(poolFolder, "Iterations", 0));
                else
                    iterations = GetMergePasses(list.GetCount(), multi);
                for (int i = 0; i < iterations && !list.IsEmpty(); ++i)
                {
                    const int index =
                        static_cast<int>(YRandomState::DrawIndex(static_cast<std::uint32_t>(list.GetCount())));
                    YXmlItem mixed("preset");
                    UnpackPresetContent(*list[index], mixed);
                    list.RemoveAt(index, true);
                    result.MergeRandomly(mixed, true);
                    CopySharedAttributes(mixed, result);
                }
            }
            CopySharedAttributes(poolFolder, result);
            result.GetOrAddSubItem("ActivePreset")->SetAttribute("Edit", "1");
            loaded = LoadPresetContent(result, GetOwnerControl());
        }
        // A failed load leaves the object, the current preset and the listeners as they were.
        if (!loaded)
            return 0;

        SetCurrentPreset(YString(), YString());
        ActualisePresetsButton();
        if (allowPostProcessing)
        {
            if constexpr (requires(T & edited) { edited.PostProcessRandomPreset(); })
            {
                if (T* edited = GetEditedObject())
                    edited->PostProcessRandomPreset();
            }
        }
        YPresetNotifyParams params;
        params.value = this;
        OnRandomized.Execute(params);
        NotifyPresetChanged();
        return multi ? n * n : n;
    }

    // The edited type's own row content when it offers
    //   bool MakePresetIcon(const YXmlItem& preset, YContent& content, YControl* parent);
    bool MakePresetIcon(const YXmlItem& preset, YContent& content, YControl* parent) override
    {
        if constexpr (requires(T & edited, const YXmlItem& element, YContent& filled, YControl* owner) {
                          edited.MakePresetIcon(element, filled, owner);
                      })
        {
            if (T* edited = GetEditedObject())
            {
                // A compressed preset is drawn from what it holds.
                if (preset.FindAttribute("compressed") == nullptr)
                    return edited->MakePresetIcon(preset, content, parent);
                YXmlItem unpacked("preset");
                UnpackPresetContent(preset, unpacked);
                return edited->MakePresetIcon(unpacked, content, parent);
            }
        }
        return YPresetManagerBase::MakePresetIcon(preset, content, parent);
    }

protected:
    bool StoreToPreset(YXmlItem& element, int presetCount, YControl* parent, bool quiet) override
    {
        T* edited = GetEditedObject();
        return edited != nullptr && edited->SavePreset(element, presetCount, parent, quiet);
    }
    bool LoadFromPreset(YXmlItem& element, YControl* sender) override
    {
        T* edited = GetEditedObject();
        return edited != nullptr && edited->LoadPreset(element, sender);
    }

private:
    // The root's child folder with that "Name" (no case), or null.
    static YXmlItem* FindTopFolder(YXmlItem& root, const char* name)
    {
        for (YXmlItem* child : root.GetSubItems())
        {
            if (child->GetName().EqualsNoCase("Directory") &&
                child->GetAttributeWithDefault("Name", YString()).EqualsNoCase(name))
                return child;
        }
        return nullptr;
    }

    static std::int64_t GetInteger(const YXmlItem& element, const YString& name, std::int64_t fallback)
    {
        const YAttribute* attribute = element.FindAttribute(name);
        return attribute != nullptr ? attribute->Value.ToInteger() : fallback;
    }

    // An element drawn by weight (missing weights 100, negative ones 0): with r a draw modulo
    // the total, the first element after which r, less the weights so far, is below 1. With a
    // total of 0, r is 0 and the first element is taken. -1 when none qualifies.
    static int DrawByWeight(const YPresetList& elements, const YString& weightName)
    {
        std::int64_t total = 0;
        for (const YXmlItem* element : elements)
            total += std::max<std::int64_t>(GetInteger(*element, weightName, 100), 0);
        std::int64_t r = total;
        if (total > 0)
            r = YRandomState::DrawIndex(static_cast<std::uint32_t>(std::min<std::int64_t>(total, 0xffffffff)));
        for (int i = 0; i < elements.GetCount(); ++i)
        {
            r -= std::max<std::int64_t>(GetInteger(*elements[i], weightName, 100), 0);
            if (r < 1)
                return i;
        }
        return -1;
    }
};
