// YControl: the base of every visible element of the GUI and of every top-level window. A control
// owns its children (deleted first-child-first), its layouts and its renderer; it knows its parent
// and the window that contains it. A control without parent is its own window; once it is made a
// top-level window (CreateWindow) it owns the tree lock that every control of its tree takes.
#pragma once

#include "foundation/containers/YRectT.h"
#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"
#include "graphics/colors/YColor.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YPaintingInfo.h"
#include "gui/controls/YWindowMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class YBitmap;
class YCaptionBar;
class YCaptionButton;
class YContent;
class YDocumentationContext;
class YLabel;
class YDrawer;
class YERWLock;
class YLayout;
class YRenderer;
class YStyle;
class YValue;
class YXmlItem;

using YSize = YVector2DT<int>;
using YRect = YRectT<int>;

// A click record: the sender and the pointer position in window coordinates.
struct YOnClickParams : YEventParams
{
    int reserved = 0;
    void* sender = nullptr;
    int x = 0;
    int y = 0;
};

using YClickEvent = YEvent<YOnClickParams>;

// A keyboard shortcut's record: the control that received the key, the key and its modifiers.
struct YOnKeyboardShortcutParams : YEventParams
{
    void* sender = nullptr;
    int key = 0;
    uint8_t modifiers = 0;
    int x = 0;
    int y = 0;
    bool preProcessing = false;
};

// A key with modifiers that a control answers; its handler is posted when the key is pressed.
struct YKeyboardShortcut
{
    int Key = 0;
    uint8_t Modifiers = 0;
    // Other modifiers may be held besides the shortcut's own.
    bool OtherModifiersAllowed = false;
    // Matched before the focused control sees the key.
    bool PreProcessing = false;
    std::unique_ptr<YEvent<YOnKeyboardShortcutParams>> Event;

    bool Matches(int key, uint8_t modifiers) const;
};
using YNotifyEvent = YEvent<YOnNotifyParams>;

// The value controls that the building operations make, by kind number.
enum YValueControlKind : int
{
    YValueControlTracker = 0,
    YValueControlKnob = 1,
    YValueControlValueButton = 2,
};

// Borders of a window resize.
enum YResizeBorder : int
{
    YBorderLeft = 1,
    YBorderRight = 2,
    YBorderTop = 4,
    YBorderBottom = 8
};

class YControl : public YEventTarget
{
public:
    YControl(YControl* parent, const YString& name);
    ~YControl() override;
    YControl(const YControl&) = delete;
    YControl& operator=(const YControl&) = delete;

    // --- Tree ---
    bool IsWindow() const { return Window == this; }
    YControl* GetParent() const { return Parent; }
    YControl* GetWindow() const { return Window; }
    const std::vector<YControl*>& GetChildren() const { return Children; }
    int GetChildCount() const { return static_cast<int>(Children.size()); }
    YControl* GetChild(int index) const;
    const YString& GetName() const { return Name; }
    void SetName(const YString& name);
    // The first descendant (depth first) whose name matches without regard to case, or null.
    YControl* FindControl(const YString& name);
    // The first child whose name matches without regard to case, or null; through the index of
    // the children by name once it is built.
    YControl* FindChild(const YString& name) const;
    // Builds the index of the children by name (kept current as children come, go or are
    // renamed through SetName); for controls with many children.
    void BuildChildrenIndex();
    bool HasChildrenIndex() const { return ChildrenByName != nullptr; }

    void InitTabOrder();
    bool DeleteChildren(int firstIndex);
    void MoveChildrenTo(YControl* target, bool restyle);
    void PropagateWindow();
    bool UpdateAcceptsFiles();
    YString GetPathName(int maximalLength) const;
    bool IsFocused() const;
    bool HoldsMouseCapture() const;
    void ReleaseMouse();
    void ResetLinks(bool clearFocus);
    void RecomputeRects();
    YControl* GetNextInTabOrder() const { return NextTab; }
    YControl* GetPreviousInTabOrder() const { return PreviousTab; }

    // --- Flags ---
    bool GetFlag(int flag) const { return Flags.Get(flag); }
    void SetFlag(int flag, bool value = true) { Flags.Set(flag, value); }

    // --- Style and properties ---
    YStyle* GetStyle() const;
    void SetStyle(YStyle* style);
    void TakeStyleOf(YControl* other);
    void OnStyleChange();
    void ResetClientSizes();
    void ActualiseStyleMetrics();
    void SetHelp(const YString& text);
    const YString& GetHelp() const { return HelpText; }
    YControl* GetClientControl() const { return ClientControl; }
    void SetClientControl(YControl* child);
    int GetControlType() const { return ControlType; }
    void SetControlType(int type);
    // Stores the caption; only a text that is exactly equal (with the same caption type) changes
    // nothing, so a change of letter case or accents is shown.
    void SetText(const YString& text, int captionType);
    void SetText(const YString& text) { SetText(text, CaptionType); }
    YString GetCaption() const;
    // The caption content when one is set, else a single-line text content of the caption text.
    YContent GetCaptionContent() const;
    // Shows a content (made single-line) in place of the caption text; SetText drops it.
    void SetCaptionContent(const YContent& content);
    bool HasCaptionContent() const { return CaptionContent != nullptr; }
    int GetCaptionType() const { return CaptionType; }
    void SetCaptionType(int type);
    uint8_t GetCaptionFlags() const { return CaptionFlags; }
    void SetCaptionFlags(uint8_t flags);
    void DeleteLayouts();
    const std::vector<YLayout*>& GetLayouts() const { return Layouts; }
    // Caption buttons (owned): appended with this control as owner, or inserted at an index
    // (clamped) without changing the owner.
    void AddCaptionButton(YCaptionButton* button);
    void InsertCaptionButton(int index, YCaptionButton* button);
    void DeleteCaptionButtons();
    int GetCaptionButtonCount() const { return static_cast<int>(CaptionButtons.size()); }
    YCaptionButton* GetCaptionButton(int index) const;
    // The controls that show the caption's buttons (made by the style), or null before the first
    // layout of a caption.
    YCaptionBar* GetCaptionBar() const { return CaptionBar.get(); }
    YCaptionBar* GetOrCreateCaptionBar();
    // The caption's button controls: children of this control kept apart from its children.
    const std::vector<YControl*>& GetCaptionParts() const { return CaptionParts; }
    int GetFont() const { return Font; }
    void SetFont(int font) { Font = font; }
    YColor GetColor(YStdColor color);
    bool IsVisible() const;
    bool IsCollapsed() const;
    uint8_t GetKeyboardModifiers() const;

    // --- Geometry ---
    YSize GetSize() const { return Size; }
    // Stores a size without any relayout (layouts measuring plastic controls).
    void SetSizeField(const YSize& size) { Size = size; }
    YSize GetMinimalSize() const { return MinimalSize; }
    void SetMinimalSize(const YSize& size) { MinimalSize = size; }
    YSize GetMaximalSize() const { return MaximalSize; }
    void SetMaximalSize(const YSize& size) { MaximalSize = size; }
    YSize GetMinimalClientSize() const { return MinimalClientSize; }
    void SetMinimalClientSize(const YSize& size) { MinimalClientSize = size; }
    YSize GetCollapsedSize() const { return CollapsedSize; }
    void SetCollapsedSize(const YSize& size) { CollapsedSize = size; }
    // Collapsed size per axis while collapsed and not 0, else the current size.
    YSize GetEffectiveSize() const;
    YSize GetStoredPosition() const { return Position; }
    void SetPosition(const YSize& position) { Position = position; }
    YSize GetScrollOffset() const { return ScrollOffset; }
    void SetScrollOffset(const YSize& offset) { ScrollOffset = offset; }
    YSize GetWindowOffset() const { return WindowOffset; }
    const YRect& GetInnerRect() const { return InnerRect; }
    const YRect& GetClientRectangle() const { return ClientRect; }
    const YRect& GetChildrenClipRect() const { return ChildrenClipRect; }
    const YRect& GetVisibleArea() const { return VisibleArea; }
    YSize GetLayoutRatio() const { return LayoutRatio; }
    void SetLayoutRatio(const YSize& ratio) { LayoutRatio = ratio; }
    YSize GetLayoutBorder() const { return LayoutBorder; }
    void SetLayoutBorder(const YSize& border) { LayoutBorder = border; }
    int32_t GetLayoutItemData() const { return LayoutItemData; }
    void SetLayoutItemData(int32_t data) { LayoutItemData = data; }
    int GetLayoutPlacement() const { return LayoutPlacement; }
    void SetLayoutPlacement(int placement) { LayoutPlacement = placement; }
    YLayout* GetPlacingLayout() const { return PlacingLayout; }
    void SetPlacingLayout(YLayout* layout) { PlacingLayout = layout; }
    float GetAspectFactor() const { return AspectFactor; }

    YSize GetPosition() const;
    YRect GetRectInParent() const;
    // The control's rectangle in window coordinates.
    YRect GetRectInWindow() const;
    void ComputeMinimalSizes();
    void AdaptSizes();
    // A size of a plastic control whose proportions match the screen's (start values in w and h).
    void ComputePlasticAdaptSize(int& w, int& h);
    int GetPlasticExtent(int axis, int outerExtent);
    void ArrangeChildren();
    void ComputeClientRect();
    void UpdateWindowOffset();
    void PlaceInRect(const YRect& cell);
    int PlaceOnAxis(int ratio, int border, int low, int high, bool alignLow, bool alignHigh, int& extent);
    void Relayout();
    void SetSize(const YSize& size);
    void SetRect(const YRect& rect);
    YRect GetClientRect();
    YRect GetWorkArea();
    void AddLayout(YLayout* layout);
    void RemoveLayout(YLayout* layout);

    // --- Top-level windows ---
    void CreateWindow(YControl* owner, const YString& title, int flags, const YSize& position, const YSize& size,
                      bool embedded);
    // Makes the control a window that a host embeds: no panel of its own, no owner.
    void CreateEmbeddedWindow(int flags, bool embedded);
    void PrepareWindow();
    void ShowWindow();
    void ShowModeless();
    void EndModal(int result);
    void Close();
    void CloseWindow();
    void HideWindow();
    void DestroyWindow();
    void SetOwner(YControl* owner);
    YControl* GetOwner() const { return Owner; }
    const std::vector<YControl*>& GetOwnedWindows() const { return OwnedWindows; }
    void BringToFront();
    YControl* GetBlockingWindow();
    YControl* FindTopModalWindow();
    void MoveToScreenCenter();
    void MoveWindow(int x, int y);
    void MoveInsideScreen(const YSize& point);
    void SyncNativeFrame();
    void SyncPositionFromNative(bool takeSize);
    void UpdateDragRect(const YSize& point);
    void EndWindowDrag(const YSize& point);
    int GetModalResult() const { return ModalResult; }
    void SetModalResult(int result) { ModalResult = result; }
    YERWLock* GetTreeLock() const { return Window ? Window->TreeLock.get() : nullptr; }
    int GetResizeBorderSize() const { return ResizeBorderSize; }
    void SetResizeBorderSize(int size) { ResizeBorderSize = static_cast<uint8_t>(size); }
    YSize GetDragOrigin() const { return DragOrigin; }
    YSize GetDragSize() const { return DragSize; }
    int GetDragBorders() const { return DragBorders; }
    void SetBackgroundBitmap(YBitmap* bitmap) { BackgroundBitmap = bitmap; }
    bool HasBackgroundBitmap() const { return BackgroundBitmap != nullptr; }

    // --- Messages, focus, enabling, visibility ---
    int ProcessMessage(YWindowMessage& message);
    YControl* HitTestChildren(const YSize& point);
    YControl* GetFocusedControl() const { return Window->Focused; }
    void SetFocus();
    bool CanTakeFocus() const;
    bool FocusNext(YControl* from, bool forward);
    void SetVisible(bool visible);
    void SetCollapsed(bool collapsed);
    // Joins the ring of controls that collapse together with this one.
    void AddToCollapseGroup(YControl* other);
    // The next control of the ring that collapses with this one; null when it is in none.
    YControl* GetNextInCollapseGroup() const { return NextInCollapseGroup; }
    // Handlers of the style's caption buttons.
    void OnCloseButton(YOnClickParams* params);
    void OnMaximizeButton(YOnClickParams* params);
    void OnCollapseButton(YOnClickParams* params);
    void OnMinimizeButton(YOnClickParams* params);
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    bool IsInputAllowed();
    // Appends a button to its window's default buttons (once); the button's index in that list.
    int AddDefaultButton(YControl* button);
    void SetDefaultButton(YControl* button) { AddDefaultButton(button); }
    const std::vector<YControl*>& GetDefaultButtons() const { return DefaultButtons; }
    void SetLinkedLabel(YControl* label) { LinkedLabel = label; }
    YControl* GetLinkedLabel() const { return LinkedLabel; }
    // The deepest visible control under a point in window coordinates, or this control.
    YControl* ControlAtPoint(const YSize& point);

    // Adds a keyboard shortcut whose handler runs (posted) when the key reaches this control
    // unhandled, or before the focused control with the pre-processing flag.
    // Matches a key message against this control's shortcuts that wait for unhandled keys, and
    // posts the handler of the first match when asked; true when one matched.
    bool AnswerShortcut(const YWindowMessage& message, bool post) { return HandleShortcut(message, false, post); }
    template <class T>
    void AddKeyboardShortcut(int key, uint8_t modifiers, bool otherModifiersAllowed, bool preProcessing, T* target,
                             void (T::*handler)(YOnKeyboardShortcutParams*))
    {
        YKeyboardShortcut shortcut{key, modifiers, otherModifiersAllowed, preProcessing,
                                   std::make_unique<YEvent<YOnKeyboardShortcutParams>>()};
        shortcut.Event->AddHandler(target, handler);
        Shortcuts.push_back(std::move(shortcut));
    }

    // --- Mouse, cursors, drag and drop ---
    void CaptureMouse();
    YControl* GetCapturingChild() const { return CapturingChild; }
    YControl* GetHoveredChild() const { return HoveredChild; }
    // Moves the pointer to a point of the control's window (window coordinates), unless tablet
    // mode is on or the window has no native window. False when the pointer stayed where it is:
    // a drag then follows the pointer instead of bringing it back.
    bool SetCursorPosition(const YVector2DT<int>& point);
    void UpdateCursor();
    // Starts dragging this control; the drop goes to the control under the pointer on release.
    void BeginDragDrop();
    static YControl* GetDraggedControl();
    bool DropFiles(const std::vector<YString>& paths);

    // --- Painting ---
    void InvalidateRect(const YRect& rect);
    void InvalidateVisibleArea();
    void Invalidate() { InvalidateVisibleArea(); }
    YPaintingInfo& GetPaintingInfo() { return PaintingInfo; }
    YRenderer* GetRenderer() const { return Renderer.get(); }
    // Installs a renderer on a window under the painting lock; the old one is deleted.
    void SetRenderer(std::unique_ptr<YRenderer> renderer);
    // A window that paints through OpenGL: its controls paint straight into the window system's
    // drawer; without the drawer's back buffer every paint covers the whole window.
    void SetToWindowRenderer(bool backBuffer);
    void FlushInvalidRegion();
    // The window system's draw call: paints the marked controls through the renderer.
    void PerformPaintDispatch();
    void MarkAllInvalidForRenderer();
    void UpdateWindow();
    // A hidden window gives back its paint buffers (the controls' cached pictures, the window
    // system's window-sized picture); its next paint makes them again. Nothing while it shows.
    void ReleasePaintBuffers();

    // --- Window state ---
    YString GetStateFilePath() const;
    bool SaveStateToFile();
    bool LoadStateFromFile();

    // --- Help ---
    // Shows the help of a control: a control hands the request to its window, the window to
    // YWindows (mode 0 from the keyboard, 1 from a help button).
    virtual void ShowHelp(int mode, YControl* control);
    void OnHelpButtonClick(YOnClickParams* params);
    // Ctrl+Shift without Alt saves a picture of the window.
    void OnHelpButtonRightClick(YOnClickParams* params);

    // Reads the child elements: each element names a control or layout creator of YXmlLoader.
    void LoadChildrenXML(YXmlItem& element, bool intoLayout);

    // --- Building ---
    // Puts a new label (named after the control with "Label") and the control into one row of a
    // two-column grid: the last layout, or a new grid. Returns the label.
    YLabel* AddLabeledControl(const YContent& label, YControl* control);
    // A value control of the kind (tracker, knob, value button) with a label; a knob shows the
    // label itself and spans both columns. Null for another kind.
    YControl* CreateValueControl(int kind, const YContent& label, const YString& name, YValue* value,
                                 bool ownValue = false);
    // As CreateValueControl, with a value button for kind 1.
    YControl* CreateValueEditor(int kind, const YContent& label, const YString& name, YValue* value,
                                bool ownValue = false);
    // The value control of CreateValueEditor without label or layout.
    YControl* NewValueControl(int kind, const YString& name, YValue* value, bool ownValue = false);
    // A bottom row, outermost of the layouts, with "buttonok" and "buttoncancel" ending the modal
    // run with ok and cancel; both default buttons unless noDefault.
    void AddOkCancelButtons(bool noDefault = false);

    // --- Virtual operations ---
    virtual void LoadXML(YXmlItem& element);
    virtual void FreeResources();
    virtual void PrepareLayout() {}
    virtual void GetContentSize(int& w, int& h);
    virtual void ComputeContentSize(int& w, int& h);
    virtual uint8_t GetStretchFlags();
    virtual void ComputeMinimalSize();
    virtual int ComputePlasticSize(int axis, int extent);
    virtual void AdjustAreas(YRect& /*inner*/, YRect& /*client*/) {}
    virtual void ComputeRects();
    virtual void OnWindowResized(const YSize& /*size*/) {}
    virtual uint8_t GetVisualState();
    virtual bool PaintBackground(YDrawer& drawer);
    virtual void Paint(YDrawer& /*drawer*/) {}
    virtual void Actualise() { InvalidateVisibleArea(); }
    virtual void GenerateHelp(YXmlItem& item);
    virtual bool HasHelp() { return false; }
    virtual void ExecuteOnChange();
    virtual void PostOnChange();
    virtual int PreProcessMessage(YWindowMessage& message);
    virtual bool BeginWindowDrag(YWindowMessage& message);
    virtual bool OnMessage(YWindowMessage& message);
    // With the confirm-close flag, asks the user whether to close.
    virtual bool CanClose();
    virtual void OnCollapsedChange() {}
    virtual bool DragOver(YControl* /*dragged*/, const YSize& /*point*/) { return false; }
    virtual bool Drop(YControl* /*dragged*/, const YSize& /*point*/) { return false; }
    virtual void OnDragFinished(YControl* /*target*/, const YSize& /*point*/, bool /*accepted*/) {}
    virtual void CancelMouseOver();
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave();
    virtual YStdCursor GetCursor(const YSize& point);
    virtual void PostOnClose();
    virtual int ShowModal(YControl* owner = OwnerCurrent);
    virtual void Show(YControl* owner = OwnerCurrent);
    virtual void StartResize(const YSize& point, int borders);
    virtual void StartMove(const YSize& point);
    // A border drag of the window reached the frame DragOrigin, DragSize: the window takes it. A
    // window whose size is its host's asks the host instead.
    virtual void TakeDragFrame();
    virtual void Resize(const YSize& size);
    virtual int HitTestBorder(const YSize& point);
    virtual bool AcceptFiles(const std::vector<YString>& paths) { return Parent && Parent->AcceptFiles(paths); }
    virtual bool StoreState(YXmlItem& element);
    virtual void LoadState(YXmlItem& element);
    virtual void SetDefaultValue() {}
    // Puts the control tree into its documentation state: expanded, enabled, not saving state.
    virtual void PrepareForDocumentation();
    // Documents what the control opens; nothing in the base.
    virtual void GenerateDoc(YDocumentationContext& /*context*/) {}
    virtual void OnHidden() {}
    // Every mouse message the control handles itself, before OnMessage (done false) and after the
    // control's button state followed it (done true), whether the control took it or not.
    virtual void OnOwnMouse(const YWindowMessage& /*message*/, bool /*done*/) {}

    // The owner argument of ShowModal and Show that means "the current owner".
    static YControl* const OwnerCurrent;

    // Events, in declaration order.
    YClickEvent OnClick;
    YClickEvent OnRightClick;
    YClickEvent OnMiddleClick;
    YClickEvent OnPress;
    YClickEvent OnDoubleClick;
    YClickEvent OnRightDoubleClick;
    YClickEvent OnMiddleDoubleClick;
    YNotifyEvent OnChange;
    YNotifyEvent OnRestore;
    YNotifyEvent OnClose;

protected:
    friend class YLayout;
    friend class YControlInvalidator;
    friend class YCaptionBar;

    // Moves a new child out of the children into the caption's controls.
    void AdoptCaptionPart(YControl* child);

    // Geometry steps shared by the minimal-size passes.
    void ComputeSizeFromLayouts(bool fullPass);
    void SetCollapsedFromStyle();
    // Message routing steps.
    bool RouteMouse(YWindowMessage& message);
    bool RouteKey(YWindowMessage& message);
    bool HandleOwnMouse(YWindowMessage& message);
    bool DispatchOwnMouse(YWindowMessage& message);
    void UpdateHover(const YSize& point);
    void PostClick(YClickEvent& event, const YWindowMessage& message);
    // A double click on the caption band: a collapsable control folds or unfolds, else a
    // top-level window with a maximize button is maximized or restored.
    void OnCaptionDoubleClick(const YWindowMessage& message);
    void SetFocusedControl(YControl* control);
    // The first shortcut of the pass that matches the key message, posted when asked; true when one
    // matched.
    bool HandleShortcut(const YWindowMessage& message, bool preProcessing, bool post);
    void CollectPaintRegion(const YRect* given);
    void PaintTree();
    bool MarkInvalidForRenderer(const YRect& rect);
    YLayout* GetBuildingLayout();
    void IndexChild(YControl* child);
    void UnindexChild(YControl* child);

    YFlagSet<128> Flags;
    YString Name;
    YStyle* Style = nullptr;
    std::unique_ptr<YRenderer> Renderer;
    std::vector<YControl*> Children;
    YControl* Window = nullptr;
    std::vector<YControl*> DefaultButtons;
    YControl* Parent = nullptr;
    YControl* NextTab = nullptr;
    YControl* PreviousTab = nullptr;
    // Children by the case-insensitive hash of their names; built on request.
    std::unique_ptr<std::unordered_multimap<uint32_t, YControl*>> ChildrenByName;
    YSize Position{0, 0};
    YSize Size{0, 0};
    YSize MinimalSize{0, 0};
    YSize MaximalSize{2147483647, 2147483647};
    YSize MinimalClientSize{0, 0};
    YSize CollapsedSize{0, 0};
    YSize ScrollOffset{0, 0};
    YSize WindowOffset{0, 0};
    YRect InnerRect{0, 0, -1, -1};
    YRect ClientRect{0, 0, -1, -1};
    YRect ChildrenClipRect{0, 0, -1, -1};
    YRect VisibleArea{0, 0, -1, -1};
    float AspectFactor = 1.0f;
    YControl* NextInCollapseGroup = nullptr;
    int32_t LayoutItemData = 0;
    YSize LayoutRatio{100, 100};
    YSize LayoutBorder{0, 0};
    YControl* ClientControl = nullptr;
    std::vector<YLayout*> Layouts;
    YLayout* PlacingLayout = nullptr;
    int LayoutPlacement = 1;
    // Guarded by the global painting lock.
    YPaintingInfo PaintingInfo;
    YString Text;
    std::unique_ptr<YContent> CaptionContent;
    int CaptionType = 0;
    int ControlType = 4;
    int Font = 0;
    uint8_t CaptionFlags = 15;
    std::vector<std::unique_ptr<YCaptionButton>> CaptionButtons;
    std::vector<YControl*> CaptionParts;
    std::unique_ptr<YCaptionBar> CaptionBar;
    YString HelpText;
    YControl* Focused = nullptr;
    YControl* FocusTarget = nullptr;
    // The child that leads to the window's focused control.
    YControl* FocusPathChild = nullptr;
    YControl* LinkedLabel = nullptr;
    YControl* HoveredChild = nullptr;
    YControl* CapturingChild = nullptr;
    int ModalResult = 0;
    YControl* Owner = nullptr;
    std::vector<YControl*> OwnedWindows;
    YBitmap* BackgroundBitmap = nullptr;
    uint8_t ResizeBorderSize = 6;
    uint8_t DragBorders = 0;
    YSize DragOrigin{0, 0};
    YSize DragSize{0, 0};
    std::unique_ptr<YERWLock> TreeLock;
    std::vector<YKeyboardShortcut> Shortcuts;
};

// The framework's error box and yes/no question, shown through the viewers installed in
// YWindows (the dialogs area installs them). Without a viewer the question takes its default.
// The error box returns at once; ShowYesNoDialog waits in a modal loop, AskYesNoDialog does not:
// its answer reaches the handler once the box closes (never when its owner went first).
void ShowErrorDialog(const YString& message, YControl* parent, const YString& title);
bool ShowYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title);
void AskYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                    std::function<void(bool yes)> answer);
// The same for a question in the framework's rich text (<b>, <p>): shown as such by the installed
// rich asker, else as plain text by the question asker.
void AskRichYesNoDialog(const YString& question, YControl* parent, bool yesIsDefault, const YString& title,
                        std::function<void(bool yes)> answer);

// Holds a control's tree lock for one operation (write or read); nothing before CreateWindow.
class YTreeLockGuard
{
public:
    YTreeLockGuard(const YControl* control, bool write);
    ~YTreeLockGuard();
    YTreeLockGuard(const YTreeLockGuard&) = delete;
    YTreeLockGuard& operator=(const YTreeLockGuard&) = delete;

private:
    YERWLock* Lock;
    uint32_t Mode;
};
