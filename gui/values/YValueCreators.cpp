/*
 * A table of value creators keyed by type name. Each creator builds a value over its own storage
 * with a fixed initial number and range, then lets the value read its definition element. Callers
 * get the whole table with its count, or look up one entry by name without regard to case.
 */
#include "gui/values/YValueCreators.h"

#include "gui/values/YValueEnum.h"
#include "gui/values/YValueFrequency.h"
#include "gui/values/YValueSignalGeneratorShape.h"
#include "gui/values/YValueUnits.h"

#include <cmath>

namespace
{

// A value over its own storage holding the initial number, then its definition.
template <class V, class S>
YValue* CreateOwned(YXmlItem& element, S initial, S minimum, S maximum)
{
    // The storage is the value's own, starting at initial, so no outside variable has to outlive
    // it. LoadXML runs on the finished value, so the element's definition, such as an "id" rename,
    // applies to it.
    V* value = new V(YLinkedValue<S>(initial), minimum, maximum);
    value->LoadXML(element);
    return value;
}

// Integer template arguments carry the initial number and range for types whose bounds are whole
// numbers; the others get their own functions.
template <class V, class S, int Initial, int Minimum, int Maximum>
YValue* Create(YXmlItem& element)
{
    return CreateOwned<V, S>(element, Initial, Minimum, Maximum);
}

YValue* CreateStepDouble(YXmlItem& element)
{
    return CreateOwned<YValueStepDouble, double>(element, 0, 0, 100);
}

YValue* CreateFrequencyLog(YXmlItem& element)
{
    // The range is held as base-10 logarithms of 20 and 20000, so the stored numbers lie between
    // about 1.30 and 4.30, and the initial 2 falls inside it.
    return CreateOwned<YValueFrequencyLog, double>(element, 2, std::log10(20.0), std::log10(20000.0));
}

YValue* CreatePan(YXmlItem& element)
{
    return CreateOwned<YValuePan, double>(element, 0, -1, 1);
}

YValue* CreatePitch(YXmlItem& element)
{
    return CreateOwned<YValuePitch, double>(element, 1, 0.25, 4);
}

template <class T>
YValue* CreateEnum(YXmlItem& element)
{
    // Enum values take no range arguments and start at index 0.
    YValueEnum<T>* value = new YValueEnum<T>(YLinkedValue<int>(0));
    value->LoadXML(element);
    return value;
}

// Each enum entry takes its type name from the enum's traits.
template <class T>
constexpr YValueCreator EnumCreator{YValueEnumTraits<T>::TypeName, &CreateEnum<T>};

const YValueCreator Creators[] = {
    {"int", &Create<YValueNumber<int, int, 1, 0>, int, 0, 0, 100>},
    {"int32", &Create<YValueNumber<int, int, 1, 0>, int, 0, 0, 100>},
    {"int64", &Create<YValueNumber<long long, long long, 1, 0>, long long, 0, 0, 100>},
    {"int16", &Create<YValueNumber<short, int, 1, 0>, short, 0, 0, 100>},
    {"float", &Create<YValueNumber<float, double, 0, 0>, float, 0, 0, 100>},
    {"double", &Create<YValueNumber<double, double, 0, 0>, double, 0, 0, 100>},
    {"stepdouble", &CreateStepDouble},
    {"percents", &Create<YValuePercents, double, 0, 0, 1>},
    {"signalgeneratorshape", &Create<YValueSignalGeneratorShape, double, 5, 0, 15>},
    {"frequency", &Create<YValueFrequency, double, 1000, 20, 20000>},
    {"frequencylog", &CreateFrequencyLog},
    {"frequencylinear", &Create<YValueFrequencyLinear, double, 1000, 20, 20000>},
    {"volume", &Create<YValueVolume, double, 1, 0, 1>},
    {"panorama", &CreatePan},
    {"pitch", &CreatePitch},
    {"timems", &Create<YValueTimeMS, double, 1, 0, 1>},
    EnumCreator<YStdIcon>,
    EnumCreator<YStdBitmap>,
    EnumCreator<YStdCursor>,
    EnumCreator<YStdFont>,
    EnumCreator<YStdColor>,
    EnumCreator<YHorizontalObjectLayout>,
    EnumCreator<YVerticalObjectLayout>,
    EnumCreator<YLocaleLanguage>,
    EnumCreator<YLocaleCountry>,
    EnumCreator<YThread::Priority>,
    EnumCreator<YControlType>,
    EnumCreator<YCaptionType>,
    EnumCreator<YModalValue>,
    EnumCreator<YCheckBoxState>,
};

} // namespace

const YValueCreator* GetValueCreators(int& count)
{
    // The element count of the fixed array, known at compile time.
    count = static_cast<int>(sizeof(Creators) / sizeof(Creators[0]));
    return Creators;
}

const YValueCreator* FindValueCreator(const YString& typeName)
{
    for (const YValueCreator& creator : Creators)
    {
        // The first entry whose name matches wins; null follows when none matches.
        if (YString::CompareNoCase(typeName, creator.TypeName) == 0)
            return &creator;
    }
    return nullptr;
}
