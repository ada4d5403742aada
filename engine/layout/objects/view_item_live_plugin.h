// ViewItemLivePlugin: an OBJECT, an EMBED or the embedding utility's
// placeholder element. Until played it shows a still picture in the
// element's place; played, it starts a plug-in through the installed host and
// keeps the plug-in's window over the item. It is sized like replaced content
// (attributes and CSS, HSPACE, VSPACE, BORDER), and a resize writes WIDTH and
// HEIGHT on the element and its partner in one edit.
#pragma once

#include <memory>
#include <vector>

#include "engine/layout/objects/plugin_services.h"
#include "engine/layout/objects/view_item_replaced.h"

class CorvelDoc;
class ViewItemLivePlugin;

// What the view offers its plug-in items.
class PluginHostView {
 public:
  virtual ~PluginHostView() = default;
  virtual HWND GetPluginParentWindow() = 0;
  virtual CorvelDoc* GetPluginDocument() = 0;
  // The view's list of plug-in items, which items join and leave.
  virtual std::vector<ViewItemLivePlugin*>& GetPluginItems() = 0;
  virtual CString GetDocumentBaseUrl() { return CString(); }
  virtual int GetDocumentLocationFlag() { return 0; }
};

// Built-in pictures of the kinds.
inline constexpr int kPictureMediaClass3 = 6025;
inline constexpr int kPictureMediaClass4 = 6027;
inline constexpr int kPictureEmbed = 6137;
inline constexpr int kPictureObject = 6000;
inline constexpr int kPictureEmbedding = 6001;

inline constexpr const char16_t* kVyrelMimePrefix = u"application/x-zandor-vyrel";

// In a line the object keeps its own height and stands on the line by its
// alignment, as other replaced content does.
class ViewItemLivePlugin : public ViewItemReplacedContentObject {
 public:
  ViewItemLivePlugin(int kind, CorvelLayerPos* parent, POINT offset, ViewItemBox* box, int index)
      : ViewItemReplacedContentObject(kind, parent, offset, box, index, 1) {}
  ~ViewItemLivePlugin() override;

  void Layout(BlockLayoutContext* ctx) override;
  void DrawContent(CDC32* dc, ViewBlockList* list, ViewStyleResolver* resolver) override;
  void DrawPlaceholder(CDC32* dc, const RECT* r) override;
  int GetContentCursor(const POINT& pt) override;
  RECT* GetMargins(RECT* out) override;
  RECT* GetRect(RECT* out) override;
  int DetachLive() override;
  void AttachLive() override;
  int IsObject() override { return 1; }
  int IsDraggable() override { return 1; }
  int ContainsPoint(int px, int py) override;

  // The embedding utility's placeholder without an instance is inverted
  // whole; the other kinds select like replaced content, and a running
  // movie shows its selection in the border windows over the plug-in.
  void HighlightAll(CDC32* dc, const RECT* clip, int withHandles) override;
  void HighlightFrom(CDC32* dc, const RECT* startCaret, const RECT* clip, int flag) override;
  void HighlightTo(CDC32* dc, const RECT* endCaret, const RECT* clip, int flag) override;
  void HighlightBetween(CDC32* dc, const RECT* startCaret, const RECT* endCaret, const RECT* band, int flag) override;
  void SetSelectedLook(int look) override;
  void AfterSelectionDraw() override;
  void DrawHandles(CDC32* dc, const RECT* r) override;
  void DrawFrame(CDC32* dc, const RECT* r) override;
  void ApplyTrackedSize(const RECT* newRect, ItemEditHost* host, int widthChanged, int heightChanged) override;

  // A caret before or after the element within the edge margin (HSPACE, or
  // 5 without one), else the element as one object.
  int HitTest(const POINT& pt, ItemHit* out) override;
  const char16_t* GetContextMenuName() const { return u"TLPluginContext"; }
  // The new size, written on the element and its partners in one edit of
  // the document; 1 when anything changed.
  int ApplyTrackedSize(const RECT& tracked, CorvelDoc* doc, int widthChanged, int heightChanged);

  int GetKindIcon();
  int IsPluginRunning();
  int HasScriptBridge();
  short GetPluginVariable(const char16_t* name, char16_t* buffer, int size);
  short SetPluginVariable(const char16_t* name, const char16_t* value);
  int IsVyrelMovie();
  void ShowPluginWindow(int show);
  void PlacePlugin();
  int Play(int where);
  int Stop();
  void EnsurePlugin();
  void UpdateResizable(int idle);
  // The partners a resize writes too.
  std::vector<Run*> GetSizePartners();

  int borderWidth = 0;

  COLORREF borderColor = 0x02000000;
  int picture = 0;  // built-in picture id
  Run* paramHolder = nullptr;
  Run* markupImage = nullptr;
  CString movieSource;
  LivePlugin* instance = nullptr;
  PluginHostView* view = nullptr;
  int playRequested = 0;
  int location = 0;
  int previewState = 2;
  CString previewFile;
  int previewMade = 0;
  int selectedLook = 0;
  CorvelDoc* document = nullptr;

 private:
  bool InvertsWhole() const;
  void Join(PluginHostView* host);
  void Leave();
  // The view and its layout side while the view stands; null once it is gone.
  PluginHostView* LiveView() const { return viewAlive_.expired() ? nullptr : view; }
  LayoutViewHost* LiveLayoutHost() const { return layoutHostAlive_.expired() ? nullptr : layoutHost_; }
  HWND ViewWindow() const { return LiveView() ? view->GetPluginParentWindow() : nullptr; }
  void EnterWindow();
  void LeaveWindow();
  int StatusFor(int available) const;
  LayoutViewHost* layoutHost_ = nullptr;
  std::weak_ptr<const char> layoutHostAlive_;
  std::weak_ptr<const char> viewAlive_;  // of the view joined, the list's view then
  // The resolver of the last layout: its display flags decide what shows
  // between a caret and a custom object.
  ViewStyleResolver* layoutResolver_ = nullptr;
  bool joined_ = false;
};

void RegisterPluginItemClasses();
