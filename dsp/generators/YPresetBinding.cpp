#include "dsp/generators/YPresetBinding.h"

#include "streams/xml/YXMLStoreContext.h"

void YPresetBinding::Bind(const YString& identifier)
{
  if (YString::Compare(identifier, Identifier) == 0)
    return;
  Identifier = identifier;
  CurrentID.Clear();
  CurrentName.Clear();
}

void YPresetBinding::StoreCurrentPresetInfo(YXMLStoreContext& context)
{
  YXmlItem* element = context.Element;
  if (element == nullptr)
    return;
  if (context.Storing)
  {
    if (CurrentID.GetLength() > 0)
      element->SetAttribute("CurrentPresetID", CurrentID);
    else
      element->RemoveAttribute("CurrentPresetID");
    if (CurrentName.GetLength() > 0)
      element->SetAttribute("CurrentPresetName", CurrentName);
    else
      element->RemoveAttribute("CurrentPresetName");
    return;
  }
  const YAttribute* id = element->FindAttribute("CurrentPresetID");
  CurrentID = id != nullptr ? id->Value : YString();
  if (const YAttribute* name = element->FindAttribute("CurrentPresetName"))
    CurrentName = name->Value;
  else
  {
    const int tilde = CurrentID.FindLastCharacter('~');
    CurrentName = tilde >= 0 ? CurrentID.Mid(tilde + 1) : CurrentID;
  }
}

void YPresetBinding::Assign(const YPresetBinding& other)
{
  CurrentID = other.CurrentID;
  CurrentName = other.CurrentName;
}
