// The editor panes of a document frame: the head view in the upper row of
// its splitter, the ruler in the lower row holding the frameset view, and
// the ruler's settings kept as the defaults of the next frame.
#include <memory>

#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/doc_template.h"
#include "platform/reg/profile.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

constexpr UINT kEditorSplitterId = 59648;
constexpr int kInitialDesignRowHeight = 640;
constexpr int kInitialHeadRowHeight = 30;
constexpr int kSmallestRowHeight = 5;
constexpr char16_t kRulerDefaultsGroup[] = u"Ruler Defaults";
constexpr WPARAM kRulerSettingsChanged = CRulerWnd::kVisibilityChanged | CRulerWnd::kUnitsChanged;
constexpr WPARAM kRulerViewChanged = CRulerWnd::kUnitsChanged | CRulerWnd::kOriginChanged;

int RulerUnitsFromSetting(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  if (lower == u"inches") return 1;
  if (lower == u"centimeters") return 2;
  return 0;
}

const char16_t* RulerUnitsSetting(int units) {
  static const char16_t* const kNames[] = {u"PIXELS", u"INCHES", u"CENTIMETERS"};
  return units >= 1 && units <= 2 ? kNames[units] : kNames[0];
}

CWnd* MakeFramesetPaneInRuler(CViewContainer* ruler, CCreateContext* context, void*, BOOL* owns) {
  auto* pane = new CZCorvelFramesetView;
  if (!pane->CreateAsPane(ruler, context, false)) {
    if (!pane->m_hWnd) delete pane;
    return nullptr;
  }
  // A view goes with its window.
  *owns = FALSE;
  return pane;
}

// What the editing views ask of the frame's ruler, answered by its window.
class RulerWindowOfFrame : public FrameRuler {
 public:
  explicit RulerWindowOfFrame(CRulerWnd*& ruler) : ruler_(ruler) {}
  void SetOrigin(int x, int y, CView* owner, bool redraw) override {
    if (ruler_) ruler_->SetViewOrigin(x, y, owner, redraw ? TRUE : FALSE);
  }
  void SetUnits(int units, bool redraw) override {
    if (ruler_) ruler_->SetUnits(units, redraw ? TRUE : FALSE);
  }
  POINT GetOrigin(CView* view) const override { return ruler_ ? ruler_->GetViewOrigin(view) : POINT{0, 0}; }
  int GetUnits() const override { return ruler_ ? ruler_->units : 0; }

 private:
  CRulerWnd*& ruler_;
};

}  // namespace

FrameRuler* CorvelFrame::GetRuler() {
  if (!ruler_) return nullptr;
  if (!rulerAdapter_) rulerAdapter_ = std::make_unique<RulerWindowOfFrame>(ruler_);
  return rulerAdapter_.get();
}

bool CorvelFrame::CreateEditorPanes(CCreateContext* context) {
  if (!context || editorSplitter_) return false;
  editorSplitter_ = std::make_unique<WysiwygSplitterWnd>();
  WysiwygSplitterWnd& splitter = *editorSplitter_;
  if (!splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, kEditorSplitterId)) return false;

  if (!splitter.CreateView(WysiwygSplitterWnd::kDesignRow, 0, RUNTIME_CLASS(CRulerWnd),
                           SIZE{0, kInitialDesignRowHeight}, context)) {
    return false;
  }
  auto* ruler = dynamic_cast<CRulerWnd*>(splitter.GetPane(WysiwygSplitterWnd::kDesignRow, 0));
  if (!ruler) return false;
  ownedRuler_.reset(ruler);
  ruler_ = ruler;
  ruler->ShowRulers(ViewProfileString(kRulerDefaultsGroup, u"Visible", u"FALSE") == u"TRUE" ? TRUE : FALSE);
  ruler->SetUnits(RulerUnitsFromSetting(ViewProfileString(kRulerDefaultsGroup, u"Units", u"PIXELS")), TRUE);
  if (!ruler->CreateHostedView(&splitter, context, MakeFramesetPaneInRuler, nullptr)) return false;
  splitter.SetRowInfo(WysiwygSplitterWnd::kDesignRow, kInitialDesignRowHeight, kSmallestRowHeight);

  // The head view is made without a document; it is handed the page, and
  // later the page in focus.
  CCreateContext headContext;
  headContext.m_pNewDocTemplate = context->m_pNewDocTemplate;
  if (!splitter.CreateView(WysiwygSplitterWnd::kHeadRow, 0, RUNTIME_CLASS(CorvelHeaderView),
                           SIZE{0, kInitialHeadRowHeight}, &headContext)) {
    return false;
  }
  if (auto* head = dynamic_cast<CorvelHeaderView*>(splitter.GetPane(WysiwygSplitterWnd::kHeadRow, 0))) {
    head->SetDocument(dynamic_cast<CorvelDoc*>(context->m_pCurrentDoc));
  }
  splitter.SetRowInfo(WysiwygSplitterWnd::kHeadRow, kInitialHeadRowHeight, kSmallestRowHeight);
  splitter.savedHeadHeight = kInitialHeadRowHeight;

  return true;
}

void CorvelFrame::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  if (editorSplitter_ && framesetView_ && GetActiveView() != framesetView_) SetActiveView(framesetView_, FALSE);
  CMDIChildWnd::InitialUpdateFrame(document, makeVisible);
}

LRESULT CorvelFrame::OnRulerUpdateMessage(WPARAM change, LPARAM ruler) {
  if (!ruler_ || reinterpret_cast<CRulerWnd*>(ruler) != ruler_) return 0;
  if (change & kRulerSettingsChanged) {
    const pl::Profile& profile = pl::AppProfile();
    profile.WriteProfileString(kRulerDefaultsGroup, u"Visible", ruler_->visible ? u"TRUE" : u"FALSE");
    profile.WriteProfileString(kRulerDefaultsGroup, u"Units", RulerUnitsSetting(ruler_->units));
  }
  if (change & kRulerViewChanged) {
    if (auto* view = dynamic_cast<CorvelView*>(GetActiveView())) {
      if (change & CRulerWnd::kOriginChanged) {
        view->ReadRulerOrigin();
      } else {
        view->ReadRulerUnits();
      }
    }
  }
  return 0;
}

void CorvelFrame::ShowDocumentInHeadViews(CorvelDoc* document) {
  auto* head = editorSplitter_ && editorSplitter_->m_hWnd
                   ? dynamic_cast<CorvelHeaderView*>(editorSplitter_->GetPane(WysiwygSplitterWnd::kHeadRow, 0))
                   : nullptr;
  if (!head) return;
  const bool libraryItem = document && document->IsLibraryItem();
  head->SetDocument(libraryItem ? nullptr : document);
  if (libraryItem) {
    if (editorSplitter_->IsHeadPaneShowing()) {
      headHiddenForLibrary_ = true;
      editorSplitter_->ShowHeadPane(false);
    }
  } else if (headHiddenForLibrary_) {
    headHiddenForLibrary_ = false;
    editorSplitter_->ShowHeadPane(true);
  }
}

LRESULT CorvelFrame::OnHeadDocumentCheck(WPARAM, LPARAM) {
  headCheckPosted_ = false;
  auto* head = editorSplitter_ && editorSplitter_->m_hWnd
                   ? dynamic_cast<CorvelHeaderView*>(editorSplitter_->GetPane(WysiwygSplitterWnd::kHeadRow, 0))
                   : nullptr;
  CorvelDoc* shown = head ? head->GetHeaderDocument() : nullptr;
  if (!shown) return 0;
  for (CView* view : shown->GetViews()) {
    if (view != head) return 0;
  }
  // Only the head view holds the document: the active page's takes its place.
  auto* active = CorvelView::CastToCorvelView(GetActiveView());
  CorvelDoc* current = active ? active->GetCorvelDocument() : nullptr;
  ShowDocumentInHeadViews(current != shown ? current : nullptr);
  return 0;
}
