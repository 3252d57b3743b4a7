// The twenty automation parameters of an envelope's first five points: x, y, curvature and
// smoothness of each, normalised to the envelope's ranges. Over an envelope the effect owns
// (YParameterEnvelopeBaseEnvelope) or over an object that holds a pointer to one
// (YParameterEnvelopeBaseHolder). Reads and writes run under the effect's lock; a write keeps the
// points in x order and leaves fixed and locked components alone. An edit in the open editor's
// graphs reaches the host as automation of all twenty.
#pragma once

#include "dsp/envelopes/YEnvelope.h"
#include "foundation/events/YEvent.h"
#include "modulation/parameters/YParameterSpecialBase.h"

// An object whose envelope may be replaced: the adapters always reach the current one.
struct YEnvelopeHolder
{
    YEnvelope* Envelope = nullptr; // not owned
};

class YParameterEnvelopeBaseEnvelope : public YParameterSpecialBase<YEnvelope>
{
public:
    YEnvelope* GetEnvelope() const { return Object; }
};

class YParameterEnvelopeBaseHolder : public YParameterSpecialBase<YEnvelopeHolder>
{
public:
    YEnvelope* GetEnvelope() const { return Object ? Object->Envelope : nullptr; }
};

// Brings an open editor of the envelope up to date after the host moved a point (the graph's
// change event and a repaint). The editor layer installs it; without one nothing happens.
using YEnvelopeEditorRefresh = void (*)(YControl* editor);
void SetEnvelopeEditorRefresh(YEnvelopeEditorRefresh refresh);

// Binds the change events of an open editor's envelope graphs to an adapter's handler, after
// taking the handler's target off them: a graph edit then reaches the host. A binding ends with
// the graph or with the adapter, whichever goes first. The editor layer installs it; without one
// nothing happens. Main thread.
using YEnvelopeEditorConnect = void (*)(YControl* editor, const YEvent<YOnNotifyParams>::Handler& handler);
void SetEnvelopeEditorConnect(YEnvelopeEditorConnect connect);

template <class B>
class YParameterEnvelopeT : public B
{
public:
    static constexpr int Points = 5;
    static constexpr int SubCount = 4 * Points;

    YParameterEnvelopeT() = default;
    // Unbinds from the editor's graphs before any part of the adapter goes.
    ~YParameterEnvelopeT() override { this->RemoveAllHandlers(); }

    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    bool IsParameterContinuous(int i) override;
    void Randomize(double) override {}
    // The open editor, when there is one, is refreshed; the values the refresh reports to the host
    // are its own and are not sent back.
    void NotifyChange() override;
    // The open editor's graphs, when there is an editor, send every point to the host on a change.
    void ConnectEvents() override;

private:
    void OnEditorChange(YOnNotifyParams*) { this->SendAllAutomation(); }
};

extern template class YParameterEnvelopeT<YParameterEnvelopeBaseEnvelope>;
extern template class YParameterEnvelopeT<YParameterEnvelopeBaseHolder>;
