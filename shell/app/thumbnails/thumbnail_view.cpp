/*
 * Sets up a live page view that serves as a reduced preview: it makes a document from a template,
 * lays it out in a child window three times the preview's size and swaps content in on request.
 * Create runs the whole sequence of template, document, window and first update. SetContent then
 * either opens a file through the template or edits the existing document's head and body.
 * OnInitialUpdate marks the view ready and makes the two memory DCs that painting relies on.
 */
#include "shell/app/thumbnails/thumbnail_view.h"

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/edit/paste/doc_paste.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "platform/afx/win_app.h"
#include "platform/menu/menu.h"
#include "platform/win/input/cursor.h"
#include "platform/win/paint/rect.h"
#include "platform/win/system/system_info.h"
#include "script/translators/translation_scope.h"
#include "shell/app/corvel_app.h"
#include "shell/app/thumbnails/preview_doc_template.h"

namespace {

constexpr const char16_t* kThumbnailStyleSheetLink = u"<link rel=\"stylesheet\" href=\"qvres://user_interface.css\">";

// The markup becomes the run's whole content, as one edit.
void ReplaceThumbnailRunContent(CorvelDoc& doc, Run* run, const CString& markup) {
  RunRange range;
  // The range runs from inside the run's start to inside its end, so the run itself stays and only
  // its content is replaced.
  range.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
  if (FAILED(doc.BeginEdit(range, EditDescriptor(0)))) return;
  if (FAILED(InsertMarkupAtRange(doc, range, markup, 0, CString()))) {
    // A failed insertion is rolled back, so the edit opened above does not stay open or half
    // applied.
    doc.RollBackEdit();
    return;
  }
  doc.EndEdit();
}

}  // namespace

IMPLEMENT_DYNCREATE(ThumbnailView, CZCorvelView)

BEGIN_MESSAGE_MAP(ThumbnailView, CZCorvelView)
ON_WM_PAINT()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_RBUTTONDOWN, OnOtherButton)
ON_MESSAGE(WM_RBUTTONUP, OnOtherButton)
ON_MESSAGE(WM_RBUTTONDBLCLK, OnOtherButton)
ON_MESSAGE(WM_MBUTTONDOWN, OnOtherButton)
ON_MESSAGE(WM_MBUTTONUP, OnOtherButton)
ON_MESSAGE(WM_MBUTTONDBLCLK, OnOtherButton)
ON_MESSAGE(WM_CONTEXTMENU, OnOtherButton)
ON_MESSAGE(WM_MOUSEACTIVATE, OnThumbnailMouseActivate)
ON_MESSAGE(WM_SYSCOLORCHANGE, OnThumbnailColorsChanged)
END_MESSAGE_MAP()

ThumbnailView::~ThumbnailView() {
  imageDC.reset();
  pageDC.reset();
  // The template stays in the application's list; the document goes with
  // its last view.
  docTemplate = nullptr;
  previewDoc = nullptr;
}

ThumbnailView* ThumbnailView::Create(const RECT& rect, UINT controlId, UINT resourceId, CWnd* parent) {
  return Create(
      rect, controlId,
      new PreviewDocTemplate(resourceId, RUNTIME_CLASS(CorvelDocForLibPreview), nullptr, RUNTIME_CLASS(ThumbnailView)),
      parent);
}

// Takes over pages at once: it is deleted here when there is no application, and otherwise belongs
// to the application's list, so the later failure paths must not delete it.
ThumbnailView* ThumbnailView::Create(const RECT& rect, UINT controlId, CDocTemplate* pages, CWnd* parent) {
  CWinApp* app = AfxGetApp();
  if (!app) {
    delete pages;
    return nullptr;
  }
  app->AddDocTemplate(pages);
  ThumbnailView* view = nullptr;
  try {
    view = new ThumbnailView;
    view->previewRect = rect;
    view->docTemplate = pages;
    auto* doc = dynamic_cast<CorvelDoc*>(pages->CreateNewDocument());
    if (!doc || !doc->OnNewDocument()) {
      delete view;
      return nullptr;
    }
    view->previewDoc = doc;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The window keeps the preview's corner but grows to the right and down: a rect of 10, 10,
    // 210, 160 becomes 10, 10, 610, 460.
    view->enlargedRect =
        RECT{rect.left, rect.top, rect.left + kThumbnailViewScale * width, rect.top + kThumbnailViewScale * height};
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewDocTemplate = pages;
    if (!view->CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, view->enlargedRect, parent, controlId, &context)) {
      delete view;
      return nullptr;
    }
    // Called by hand because the view is made directly as a child window; until it has run,
    // OnPaint only fills the background.
    view->OnInitialUpdate();
    SIZE size;
    view->MeasureSourceLayout(&size);
    return view;
  } catch (...) {
    // A view whose window exists goes with its window.
    if (view && view->m_hWnd) {
      view->DestroyWindow();
    } else {
      delete view;
    }
    return nullptr;
  }
}

void ThumbnailView::ClearPreview() {
  if (docTemplate) docTemplate->OpenDocumentFile(nullptr, FALSE);
}

// The picture lies at the window's client origin, so the rect is moved to 0, 0 before conversion.
// RECT is laid out as two POINTs, and each corner is converted in turn.
void ThumbnailView::GetPreviewScreenRect(RECT* out) {
  *out = previewRect;
  ::OffsetRect(out, -previewRect.left, -previewRect.top);
  ClientToScreen(reinterpret_cast<POINT*>(out));
  ClientToScreen(reinterpret_cast<POINT*>(out) + 1);
}

void ThumbnailView::SetContent(const CString& text, int mode) {
  if (mode == 0) {
    // Both opens, the file and the empty page that replaces an unreadable one, happen between this
    // call and its matching end; a return added between them would leave updates deferred.
    BeginJSDeferredUpdates();
    if (docTemplate && !docTemplate->OpenDocumentFile(text.GetString(), FALSE))
      docTemplate->OpenDocumentFile(nullptr, FALSE);
    EndJSDeferredUpdates();
    return;
  }
  if (mode != 1 || !previewDoc) return;
  // The style sheet link replaces whatever the head held, except when the head carries
  // ATTR_OMIT_END_TAG, which leaves it untouched.
  if (Run* head = previewDoc->GetHeadRun(); head && !head->internalAttrs.GetValue(ATTR_OMIT_END_TAG, nullptr))
    ReplaceThumbnailRunContent(*previewDoc, head, CString(kThumbnailStyleSheetLink));
  if (Run* body = previewDoc->GetBodyRun()) ReplaceThumbnailRunContent(*previewDoc, body, text);
  OnInitialUpdate();
}

// Runs again after each mode 1 SetContent, so its steps must bear repeating; MakeMemoryDCs only
// makes a DC that is missing.
void ThumbnailView::OnInitialUpdate() {
  CZCorvelView::OnInitialUpdate();
  SetShowTableBorders(false);
  FreezeSelectionDisplay();
  SetGridVisible(false);
  ready = 1;
  MakeMemoryDCs();
}

// Names CView's version directly, bypassing any override in CZCorvelView.
void ThumbnailView::OnUpdate(CView* sender, LPARAM hint, CObject* object) { CView::OnUpdate(sender, hint, object); }

void ThumbnailView::MakeMemoryDCs() {
  if (!imageDC) {
    imageDC = std::make_unique<DDC>();
    imageDC->CreateCompatibleDC(nullptr);
  }
  if (!pageDC) {
    pageDC = std::make_unique<DDC>();
    pageDC->CreateCompatibleDC(nullptr);
  }
}

void ThumbnailView::OnMouseMove(UINT, CPoint) { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }

LRESULT ThumbnailView::OnThumbnailColorsChanged(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = OnSysColorChange(wParam, lParam);
  // The old DCs must go first, since MakeMemoryDCs keeps those that exist.
  imageDC.reset();
  pageDC.reset();
  MakeMemoryDCs();
  return result;
}

void ThumbnailView::ScheduleLowMemoryWarning() {
  if (CorvelApp* app = GetCorvelApp()) app->ScheduleLowMemoryWarning();
}
