/*
 * Maps flat sub-parameter indices onto the first five points of an envelope and back: index i is
 * point i / 4 and component i % 4. Reads and writes take the effect's family lock. They give up
 * when the envelope is missing or has too few points. A write then calls AfterSet outside that
 * lock. Two function pointers, installed by the editor layer, let NotifyChange refresh an open
 * editor and let ConnectEvents bind its graphs to OnEditorChange.
 */
#include "modulation/parameters/YParameterEnvelopeT.h"

#include "foundation/text/YUnitTexts.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>

namespace
{
// Both hooks stay null until the editor layer installs them; while null, NotifyChange and
// ConnectEvents do nothing.
YEnvelopeEditorRefresh EnvelopeEditorRefresh = nullptr; // main thread
YEnvelopeEditorConnect EnvelopeEditorConnect = nullptr; // main thread

// Drops this thread's reports to the host for a scope.
class YEnvelopeEchoSuppression
{
public:
    // With a null plugin no suppression begins and the destructor skips the matching end, so begin
    // and end always pair.
    explicit YEnvelopeEchoSuppression(YAudioPlugin* plugin) : Plugin(plugin)
    {
        if (Plugin)
            Plugin->BeginSuppressAutomation();
    }
    ~YEnvelopeEchoSuppression()
    {
        if (Plugin)
            Plugin->EndSuppressAutomation();
    }
    // A copy would end the suppression a second time in its own destructor.
    YEnvelopeEchoSuppression(const YEnvelopeEchoSuppression&) = delete;
    YEnvelopeEchoSuppression& operator=(const YEnvelopeEchoSuppression&) = delete;

private:
    YAudioPlugin* Plugin;
};

// Order of the four components inside each group of four sub-parameters; i % 4 picks one.
enum Component
{
    X = 0,
    Y = 1,
    Curvature = 2,
    Smoothness = 3,
};

// Point k's component c as 0..1.
double Normalised(const YEnvelope& envelope, int k, int c)
{
    const YEnvelopePoint& point = envelope[k];
    switch (c)
    {
        // X and Y scale linearly into the envelope's ranges. Curvature maps -1..1 to 0..1, so c =
        // -0.5 reads 0.25. Smoothness returns SmoothX1 as stored.
        case X: return (point.x - envelope.MinX) / (envelope.MaxX - envelope.MinX);
        case Y: return (point.y - envelope.MinY) / (envelope.MaxY - envelope.MinY);
        case Curvature: return (point.c + 1) / 2;
        default: return point.SmoothX1;
    }
}
}

void SetEnvelopeEditorRefresh(YEnvelopeEditorRefresh refresh)
{
    EnvelopeEditorRefresh = refresh;
}

void SetEnvelopeEditorConnect(YEnvelopeEditorConnect connect)
{
    EnvelopeEditorConnect = connect;
}

template <class B>
void YParameterEnvelopeT<B>::NotifyChange()
{
    // Editor points at a slot holding the editor; the slot and its content must both be non-null.
    if (this->Editor != nullptr && *this->Editor != nullptr && EnvelopeEditorRefresh != nullptr)
    {
        // The guard's destructor ends the suppression once the refresh has returned.
        YEnvelopeEchoSuppression echo(this->Plugin);
        EnvelopeEditorRefresh(*this->Editor);
    }
}

template <class B>
void YParameterEnvelopeT<B>::ConnectEvents()
{
    if (this->Editor != nullptr && *this->Editor != nullptr && EnvelopeEditorConnect != nullptr)
        EnvelopeEditorConnect(*this->Editor,
                              YEvent<YOnNotifyParams>::Handler::Make(this, &YParameterEnvelopeT::OnEditorChange));
}

template <class B>
void YParameterEnvelopeT<B>::SetParameter(int i, bool fromProcessing, double a)
{
    if (i < 0 || i >= SubCount)
        return;
    // Example: i = 13 gives k = 3 and c = 1, the fourth point's Y.
    const int k = i / 4;
    const int c = i % 4;
    {
        // The guard's block closes before AfterSet, so AfterSet runs without the family lock.
        typename B::FamilyLock guard(*this);
        YEnvelope* envelope = this->GetEnvelope();
        // A missing envelope or point returns without AfterSet.
        if (envelope == nullptr || k >= envelope->GetCount())
            return;
        YEnvelopePoint& point = (*envelope)[k];
        // Bits that block the write: FixedX or Locked for X, FixedY or Locked for Y, only Locked
        // for curvature and smoothness. A blocked write still reaches AfterSet.
        const std::uint8_t fixed = c == X   ? YEnvelopePoint::FixedX | YEnvelopePoint::Locked
                                   : c == Y ? YEnvelopePoint::FixedY | YEnvelopePoint::Locked
                                            : YEnvelopePoint::Locked;
        if ((point.Flags & fixed) == 0)
            switch (c)
            {
                case X:
                {
                    // x is clamped to 1e-10 inside each neighbour's x, so points keep strict x
                    // order; the first and last points are bounded on one side only. Example: MinX
                    // 0, MaxX 10, a = 0.5 gives 5, cut to 4 - 1e-10 when the next point sits at 4.
                    double x = envelope->MinX + (envelope->MaxX - envelope->MinX) * a;
                    if (k > 0)
                        x = std::max(x, (*envelope)[k - 1].x + 1e-10);
                    if (k < envelope->GetCount() - 1)
                        x = std::min(x, (*envelope)[k + 1].x - 1e-10);
                    point.x = x;
                    // Only an X change calls Validate.
                    envelope->Validate();
                    break;
                }
                case Y: point.y = envelope->MinY + (envelope->MaxY - envelope->MinY) * a; break;
                // Inverse of Normalised: a = 0.25 gives c = -0.5.
                case Curvature: point.c = 2 * a - 1; break;
                // Both smoothness fields get a; reads return SmoothX1 only.
                default: point.SmoothX1 = point.SmoothX2 = a; break;
            }
    }
    this->AfterSet(fromProcessing);
}

template <class B>
double YParameterEnvelopeT<B>::GetParameter(int i)
{
    if (i < 0 || i >= SubCount)
        return 0;
    typename B::FamilyLock guard(*this);
    const YEnvelope* envelope = this->GetEnvelope();
    // A missing envelope or point reads 0.
    if (envelope == nullptr || i / 4 >= envelope->GetCount())
        return 0;
    return Normalised(*envelope, i / 4, i % 4);
}

template <class B>
YString YParameterEnvelopeT<B>::GetParameterName(int i)
{
    static const char* const Patterns[4] = {"Point %d X", "Point %d Y", "Point %d curvature", "Point %d smoothness"};
    if (i < 0 || i >= SubCount)
        return YString();
    // Points are numbered from 1: i = 13 gives "Point 4 Y".
    return YString::Printf(Patterns[i % 4], i / 4 + 1);
}

template <class B>
YString YParameterEnvelopeT<B>::GetParameterValueName(int i)
{
    if (i < 0 || i >= SubCount)
        return YString();
    typename B::FamilyLock guard(*this);
    const YEnvelope* envelope = this->GetEnvelope();
    if (envelope == nullptr || i / 4 >= envelope->GetCount())
        return YString();
    const int c = i % 4;
    const double v = Normalised(*envelope, i / 4, c);
    // Curvature shows as -100 to 100 percent, the other components as 0 to 100.
    return FormatPercents(c == Curvature ? 2 * v - 1 : v);
}

template <class B>
YString YParameterEnvelopeT<B>::GetParameterValueNameFrom01(int i, double a)
{
    if (i < 0 || i >= SubCount)
        return YString();
    return FormatPercents(i % 4 == Curvature ? 2 * a - 1 : a);
}

template <class B>
double YParameterEnvelopeT<B>::ParseParameterValueName(int i, const YString& text)
{
    const double n = ReadTypedNumberInUnit(text, "%");
    // Inverse of the formatting: curvature "50%" gives 50 * 0.005 + 0.5 = 0.75, which SetParameter
    // turns into c = 0.5. Any other component's "50%" gives 0.5.
    return i % 4 == Curvature ? n * 0.005 + 0.5 : n / 100;
}

template <class B>
bool YParameterEnvelopeT<B>::IsParameterContinuous(int)
{
    typename B::FamilyLock guard(*this);
    const YEnvelope* envelope = this->GetEnvelope();
    // The answer is the same for every sub-parameter.
    return envelope != nullptr && envelope->AdapterFlag != 0;
}

// Explicit instantiations for both bases; they match the extern declarations in the header.
template class YParameterEnvelopeT<YParameterEnvelopeBaseEnvelope>;
template class YParameterEnvelopeT<YParameterEnvelopeBaseHolder>;
