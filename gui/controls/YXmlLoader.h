// The loader of GUI descriptions: maps element names (matched without regard to case and accents)
// to creators of controls and layouts. The framework registers its layouts and own controls;
// the areas that build further control classes register their creators themselves. An element
// that names no creator is refused with a YException, except the value elements that value
// controls read themselves.
#pragma once

#include "foundation/text/YString.h"

#include <map>
#include <memory>
#include <vector>

class YControl;
class YLayout;
class YValue;
class YXmlItem;

class YXmlLoader
{
public:
    class Creator
    {
    public:
        virtual ~Creator() = default;
        // Creates the control or layout of the element under the parent.
        virtual void Create(YControl* parent, YXmlItem& element, bool intoLayout) = 0;
    };

    // A control creator: constructs T (parent, empty name), loads the element, and puts the control
    // into the parent's last layout when asked to.
    template <class T>
    class Control : public Creator
    {
    public:
        void Create(YControl* parent, YXmlItem& element, bool intoLayout) override
        {
            T* control = new T(parent, YString());
            FinishControl(parent, control, element, intoLayout);
        }
    };

    // A layout creator with the construction given as a function.
    class Layout : public Creator
    {
    public:
        using Factory = YLayout* (*)(YControl* owner);
        explicit Layout(Factory factory) : Make(factory) {}
        void Create(YControl* parent, YXmlItem& element, bool intoLayout) override;

    private:
        Factory Make;
    };

    static YXmlLoader& Get();

    // Adds or replaces the creator of an element name.
    void Register(const YString& name, std::unique_ptr<Creator> creator);
    template <class T>
    void RegisterControl(const YString& name)
    {
        Register(name, std::make_unique<Control<T>>());
    }
    // Element names read by the controls themselves (value elements); the loader passes them by.
    void RegisterSkipped(const YString& name);

    // The creator of the element, null for a skipped name; throws for an unknown name.
    Creator* FindCreator(YXmlItem& element);

    // A new value (owned by the caller) of the element's required "type"; null for a type that
    // names no value class.
    static YValue* CreateValue(YXmlItem& element);

    static void FinishControl(YControl* parent, YControl* control, YXmlItem& element, bool intoLayout);

private:
    YXmlLoader();
    static YString Key(const YString& name);

    std::map<std::u16string, std::unique_ptr<Creator>> Creators;
    std::vector<YString> Skipped;
};
