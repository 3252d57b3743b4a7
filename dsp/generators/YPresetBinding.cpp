/*
 * Bind attaches the record to a preset manager identifier. StoreCurrentPresetInfo writes the
 * current preset to the model's XML element or reads it back, depending on context.Storing. Assign
 * copies the current preset between models. Only the identifier is written; on load the name is
 * rebuilt from it unless the document still carries a name.
 */
#include "dsp/generators/YPresetBinding.h"

#include "foundation/text/YPresetPath.h"
#include "streams/xml/YXMLStoreContext.h"

void YPresetBinding::Bind(const YString& identifier)
{
    // Binding again to the same identifier keeps the current preset.
    if (YString::Compare(identifier, Identifier) == 0)
        return;
    Identifier = identifier;
    Current.ID.Clear();
    Current.Name.Clear();
}

void YPresetBinding::StoreCurrentPresetInfo(YXMLStoreContext& context)
{
    YXmlItem* element = context.Element;
    // Without an element there is nothing to store into or load from.
    if (element == nullptr)
        return;
    if (context.Storing)
    {
        // The identifier alone: the name is its last part.
        if (Current.ID.GetLength() > 0)
            element->SetAttribute("CurrentPresetID", Current.ID);
        else
            element->RemoveAttribute("CurrentPresetID");
        // Any name attribute from a loaded document is dropped, so only the identifier is written.
        element->RemoveAttribute("CurrentPresetName");
        return;
    }
    const YAttribute* id = element->FindAttribute("CurrentPresetID");
    // A document without the attribute leaves an empty identifier.
    Current.ID = id != nullptr ? id->Value : YString();
    // Documents of earlier versions carry the name too.
    if (const YAttribute* name = element->FindAttribute("CurrentPresetName"))
        Current.Name = name->Value;
    else
        Current.Name = YPresetPath::GetLastName(Current.ID);
}

void YPresetBinding::Assign(const YPresetBinding& other)
{
    // Only the current preset is copied; this binding keeps its own identifier.
    Current.ID = other.Current.ID;
    Current.Name = other.Current.Name;
}
