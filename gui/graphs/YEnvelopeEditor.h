// Two ready-made editors of an envelope that belongs to someone else. YEnvelopeEditorControl is a
// control other windows lay out: a graph editor with the envelope graph, percent axes and the
// envelope presets bar in its caption. YEnvelopeEditor is a window with Ok and Cancel: Cancel puts the
// envelope back as it was when the window was built and tells the owner at once, so an owner
// that holds the window on its stack still hears of the restore. Both share the envelope presets
// ("yenvelope"). The envelope must outlive the editor. Main thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"
#include "gui/graphs/YAxisRenderer.h"
#include "gui/graphs/YEnvelopeGraph.h"
#include "presets/managers/YEnvelopeGraphPresetManager.h"

class YGraphEditor;

class YEnvelopeEditorControl : public YContainer
{
public:
    // An envelope of none gives a disabled control over a private empty envelope.
    YEnvelopeEditorControl(YControl* parent, const YString& name, YEnvelope* envelope, int minimalSize);
    ~YEnvelopeEditorControl() override;

    void SetEnvelope(YEnvelope* envelope);
    YEnvelopeGraph& GetGraph() { return Graph; }
    YGraphEditor* GetGraphEditor() const { return Editor; }
    YEnvelopeGraphPresetManager& GetPresets() { return Presets; }

private:
    void OnGraphChange(YOnNotifyParams* params);

    YAxisRendererList XAxis;
    YAxisRendererList YAxis;
    YEnvelopeGraph Graph;
    YGraphEditor* Editor = nullptr;
    YEnvelopeGraphPresetManager Presets;
};

class YEnvelopeEditor : public YWindow
{
public:
    YEnvelopeEditor(const YString& name, const YString& caption, YEnvelope& envelope);
    ~YEnvelopeEditor() override;

    // Puts the envelope back as it was when the window was built and executes OnChange.
    void Restore();

    YEnvelopeGraph& GetGraph() { return Graph; }
    YGraphEditor* GetGraphEditor() const { return Editor; }
    YEnvelopeGraphPresetManager& GetPresets() { return Presets; }
    YControl* GetCancelButton() const { return Cancel; }

private:
    void OnGraphChange(YOnNotifyParams* params);
    void OnCancel(YOnClickParams* params);

    YEnvelope& Edited;
    YEnvelope Backup;
    YAxisRendererList XAxis;
    YAxisRendererList YAxis;
    YEnvelopeGraph Graph;
    YGraphEditor* Editor = nullptr;
    YControl* Cancel = nullptr;
    YEnvelopeGraphPresetManager Presets;
};

// The custom shape of a signal generator: an envelope editor window of its own name, caption and
// help whose presets are kept apart ("YSignalGeneratorCustomShape").
class YSignalGeneratorEnvelopeEditor : public YEnvelopeEditor
{
public:
    static constexpr const char* PresetName = "YSignalGeneratorCustomShape";

    explicit YSignalGeneratorEnvelopeEditor(YEnvelope& envelope);
};
