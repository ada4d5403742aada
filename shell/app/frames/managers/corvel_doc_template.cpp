#include "shell/app/frames/managers/corvel_doc_template.h"

#include <array>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/document_view_update_hold.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_names.h"
#include "platform/afx/document.h"
#include "platform/afx/mdi.h"
#include "platform/afx/view.h"
#include "platform/afx/win_app.h"
#include "platform/fs/file.h"
#include "platform/fs/file_exception.h"
#include "platform/fs/file_ops.h"
#include "platform/win/input/cursor.h"
#include "platform/win/system/message_box.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/active_view_listeners.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/download/download_size.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/managers/frame_manager_neighbours.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/panels/manager/floater_manager.h"

IMPLEMENT_DYNAMIC(CorvelDocTemplate, CMultiDocTemplate)
IMPLEMENT_DYNAMIC(CZCorvelDocTemplate, CorvelDocTemplate)

namespace {

constexpr int kMaxPath = 260;
constexpr UINT kSniffBytes = 1024;
constexpr UINT kUntitledText = 61443;

// The active page frame, else the head of the manager's list.
CorvelFrame* ActivePageFrame(CorvelFrameManager* manager) {
  if (CorvelFrame* frame = GetActiveCorvelFrame()) return frame;
  return manager ? manager->GetActiveFrame() : nullptr;
}

// The page a frame edits: the one its editing view shows, also while the
// frame's browse pane, with a page of its own, is in front.
CDocument* EditedPageOf(CorvelFrame& frame) {
  if (CDocument* page = frame.DocumentViewDocument()) return page;
  return frame.GetActiveDocument();
}

// A new page of a type other than the default one starts from that type's
// content; a name that names no type asks for the default, which a page
// reused from another type goes back to.
void TakeNewPageType(CDocument* document, const CString& typeName) {
  auto* page = dynamic_cast<CorvelDoc*>(document);
  if (!page) return;
  const BlankDocumentProfile* fallback = GetDefaultDocumentType();
  const BlankDocumentProfile* type = typeName.IsEmpty() ? nullptr : FindDocumentType(typeName);
  if (!type) type = fallback;
  const BlankDocumentProfile* current = page->GetDocTypeInfo().documentType;
  if (type && type != current && (type != fallback || current)) page->SetDocumentTypeName(type->id);
}

// A page made from the built-in content still is of the default type,
// whose extension makes it a markup page rather than plain text.
void TakeDefaultTypeWhenNone(CDocument* document) {
  auto* page = dynamic_cast<CorvelDoc*>(document);
  if (!page || page->GetDocTypeInfo().documentType) return;
  if (BlankDocumentProfile* fallback = GetDefaultDocumentType())
    page->SetDocTypeKind(page->GetDocTypeInfo().kind, fallback);
}

CorvelSelectionManager* TemplateSelectionManager() {
  const auto get = GetViewServices().selectionManager;
  return get != nullptr ? get() : nullptr;
}

// Selection changes wait while frameless pages are made.
class SelectionChangesHeld {
 public:
  SelectionChangesHeld() : manager_(TemplateSelectionManager()) {
    if (manager_ != nullptr) manager_->Suspend();
  }
  ~SelectionChangesHeld() {
    if (manager_ != nullptr) manager_->Resume();
  }
  SelectionChangesHeld(const SelectionChangesHeld&) = delete;
  SelectionChangesHeld& operator=(const SelectionChangesHeld&) = delete;

 private:
  CorvelSelectionManager* manager_;
};

void ReportCreationFailure() { AppMessageBoxId(nullptr, kDocumentCreationFailedText, MB_OK | MB_ICONEXCLAMATION, 0); }

// The file holds no zero byte among its first bytes; a read error counts
// as text. Throws CFileException when it cannot be opened.
bool LooksLikeText(LPCTSTR path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyNone);
  const ULONGLONG position = file.GetPosition();
  std::array<unsigned char, kSniffBytes> bytes{};
  UINT read = 0;
  try {
    file.SeekToBegin();
    read = file.Read(bytes.data(), kSniffBytes);
  } catch (CFileException* error) {
    error->Delete();
    return true;
  }
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  for (UINT i = 0; i < read; ++i)
    if (bytes[i] == 0) return false;
  return true;
}

// The wait cursor while a page is read.
class OpenWaitCursor {
 public:
  OpenWaitCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~OpenWaitCursor() { ::SetCursor(previous_); }
  OpenWaitCursor(const OpenWaitCursor&) = delete;
  OpenWaitCursor& operator=(const OpenWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// The head rows showing the page let it go while it is filled.
void DetachHeadViews(CDocument* document) {
  const std::vector<CView*> views = document->GetViews();
  for (CView* view : views)
    if (auto* head = dynamic_cast<CorvelHeaderView*>(view)) head->SetDocument(nullptr);
}

bool ShownInFrame(CDocument* document, CFrameWnd& frame) {
  for (CView* view : document->GetViews())
    if (view->GetParentFrame() == &frame) return true;
  return false;
}

// The opened page shows in the frame: its head row shows the page the user
// edits when the frame shows it (a frame of the frameset), else the opened
// one; the frame takes the focus and the active view is announced.
void ShowOpenedPage(CZCorvelFrame& frame, CDocument* opened, bool wasInOpen) {
  frame.SetInOpen(wasInOpen);
  // A page the workspace opens itself is its own business, and a new page
  // made unseen does not take the window from it.
  if (FrameWorkspace* workspace = FindWorkspaceManager(frame.m_hWnd);
      workspace != nullptr && !wasInOpen && (!frame.IsHidden() || !opened->GetPathName().IsEmpty()))
    workspace->OnPageOpened(opened->GetPathName());
  CorvelApp* app = GetCorvelApp();
  CDocument* edited = app != nullptr ? app->GetActiveDocument(FALSE) : nullptr;
  // Another window's page never heads this one.
  if (edited == nullptr || !ShownInFrame(edited, frame)) edited = opened;
  frame.ShowDocumentInHeadViews(edited);
  // A frame opened unseen leaves the keyboard where it is.
  if (!frame.IsHidden() && ::IsWindow(frame.m_hWnd)) frame.SendMessage(WM_SETFOCUS, 0, 0);
  if (CView* view = frame.GetActiveView()) NotifyActiveView(view);
}

}  // namespace

CString NormaliseOpenPath(const CString& path) {
  CString copy = path;
  // Quotes around the path go; a file name may hold quotes of its own.
  if (copy.GetLength() > 0 && copy[0] == u'"') {
    copy = copy.Mid(1);
    const int lastQuote = copy.ReverseFind(u'"');
    if (lastQuote >= 0) copy = copy.Left(lastQuote);
  }
  // A full POSIX path stays whole and in the form the program's other
  // lookups of open pages compare with.
  if (copy.GetLength() > 0 && copy[0] == u'/') return copy;
  copy = copy.Left(kMaxPath);
  WCHAR full[kMaxPath + 1] = {};
  const DWORD length = ::GetFullPathName(copy, kMaxPath + 1, full, nullptr);
  return length > 0 && length <= kMaxPath ? CString(full) : copy;
}

CString ReplaceDocStringField(const CString& strings, int index, const CString& value, char16_t separator) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int next = strings.Find(separator, start);
    if (next < 0) return strings;
    start = next + 1;
  }
  const int end = strings.Find(separator, start);
  CString result = strings.Left(start) + value;
  if (end >= 0) result += strings.Mid(end);
  return result;
}

CString MakeUntitledName() {
  static int counter = 0;
  CString untitled;
  if (!untitled.LoadString(kUntitledText) || untitled.IsEmpty()) untitled = u"Untitled";
  CString name;
  name.Format(u"%s%d", static_cast<LPCTSTR>(untitled + u"-"), ++counter);
  return name;
}

void CorvelDocTemplate::LoadTemplate() {
  CString strings;
  if (strings.LoadString(kDocTemplateStrings)) docStrings_ = strings;
}

BOOL CorvelDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int i = 0; i < static_cast<int>(index); ++i) {
    const int next = docStrings_.Find(u'\n', start);
    if (next < 0) return FALSE;
    start = next + 1;
  }
  const int end = docStrings_.Find(u'\n', start);
  rString = end < 0 ? docStrings_.Mid(start) : docStrings_.Mid(start, end - start);
  return !rString.IsEmpty();
}

void CorvelDocTemplate::SetDocStringField(int index, const CString& value, char16_t separator) {
  docStrings_ = ReplaceDocStringField(docStrings_, index, value, separator);
}

bool CorvelDocTemplate::IsDocumentExtension(const CString& extension) const {
  const CorvelApp* app = GetCorvelApp();
  return app != nullptr && app->IsDocumentExtension(extension);
}

CorvelDocTemplate::Confidence CorvelDocTemplate::MatchDocType(LPCTSTR path, CDocument*& match) {
  match = nullptr;
  const CString wanted(path);
  for (CDocument* document : GetDocuments())
    if (document->GetPathName().CompareNoCase(wanted) == 0) return yesAlreadyOpen;
  CString filterExtension;
  if (!GetDocString(filterExtension, filterExt)) return noAttempt;
  const int dot = wanted.ReverseFind(u'.');
  const CString extension = dot >= 0 ? wanted.Mid(dot) : CString();
  if (!extension.IsEmpty() && IsDocumentExtension(extension)) return yesAttemptNative;
  for (const char16_t* never : {u".pdf", u".ps", u".mov"})
    if (extension.CompareNoCase(never) == 0) return noAttempt;
  // A file that cannot be read is simply not one of ours.
  try {
    return LooksLikeText(path) ? yesAttemptNative : noAttempt;
  } catch (CFileException* error) {
    error->Delete();
    return noAttempt;
  }
}

CDocument* CorvelDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CString typeName = pendingTypeName;
  if (typeName.IsEmpty()) typeName = GetDefaultDocumentTypeName();
  if (typeName.IsEmpty()) typeName = u"HTML";
  return OpenDocumentOfType(lpszPathName, typeName, bMakeVisible, FALSE);
}

void CorvelDocTemplate::SetDefaultTitle(CDocument* document) {
  CString name;
  if (GetDocString(name, fileNewName)) {
    name.AppendFormat(u"%d", m_nUntitledCount + 1);
  } else {
    name = MakeUntitledName();
  }
  document->SetTitle(name);
}

CDocument* CorvelDocTemplate::OpenDocumentOfType(LPCTSTR path, const CString& typeName, BOOL makeVisible,
                                                 BOOL /*reserved*/) {
  const bool withPath = path != nullptr && *path != 0;
  CString fullPath = withPath ? NormaliseOpenPath(path) : CString();
  // A shortcut opens the page it points at.
  if (withPath && GetFileExtensionOf(fullPath).CompareNoCase(u"lnk") == 0)
    if (const CString target = ResolveShortcutPath(fullPath); !target.IsEmpty()) fullPath = target;

  CorvelFrame* active = ActivePageFrame(manager_);
  // A page opened unseen (the blank page kept while nothing shows, or one
  // for a script) never takes over the page the user sees.
  const bool reuse = makeVisible && active != nullptr && !active->IsHidden() && active->GetActiveDocument() != nullptr;
  const bool replacesHiddenFrame = !reuse && active != nullptr && active->IsHidden();
  CDocument* document = nullptr;
  CorvelFrame* frame = nullptr;
  if (reuse) {
    document = EditedPageOf(*active);
    if (!document->SaveModified()) return nullptr;
    frame = active;
  } else {
    document = CreateNewDocument();
    if (document == nullptr) {
      ReportCreationFailure();
      return nullptr;
    }
  }
  DetachHeadViews(document);
  if (!reuse) {
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    frame = dynamic_cast<CorvelFrame*>(CreateNewFrame(document, nullptr));
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
      ReportCreationFailure();
      Discard(document, nullptr);
      return nullptr;
    }
    if (auto* page = dynamic_cast<CZCorvelFrame*>(frame)) page->ReadViewSettings();
  }

  // The page's editing views wait while it is filled.
  DocumentViewUpdateHold hold(document);
  hold.Hold();
  auto* pageFrame = dynamic_cast<CZCorvelFrame*>(frame);
  const bool wasInOpen = pageFrame != nullptr && pageFrame->SetInOpen(true);
  if (pageFrame != nullptr) pageFrame->ShowDocumentInHeadViews(nullptr);
  // What a failed open leaves: no new frame, or the reused one as it was.
  auto giveUp = [&] {
    if (!reuse) {
      hold.Abandon();
      Discard(document, frame);
    } else if (pageFrame != nullptr) {
      pageFrame->SetInOpen(wasInOpen);
      pageFrame->ShowDocumentInHeadViews(document);
    }
    return nullptr;
  };

  if (withPath) {
    const OpenWaitCursor wait;
    const BOOL wasModified = document->IsModified();
    document->SetModifiedFlag(FALSE);
    if (!document->OnOpenDocument(fullPath)) {
      if (reuse && document->IsModified()) {
        // A failed load that changed the page leaves a new untitled page.
        SetDefaultTitle(document);
        document->OnNewDocument();
      } else if (reuse) {
        document->SetModifiedFlag(wasModified);
      }
      return giveUp();
    }
    document->SetPathName(fullPath);
  } else {
    SetDefaultTitle(document);
    TakeNewPageType(document, typeName);
    if (!document->OnNewDocument()) return giveUp();
    TakeDefaultTypeWhenNone(document);
    ++m_nUntitledCount;
  }

  if (!reuse && manager_ != nullptr) {
    CorvelFrame* current = manager_->GetActiveFrame();
    manager_->AddFrame(frame);
    // The blank page kept while nothing showed has done its job.
    const auto& frames = manager_->Frames();
    if (frames.size() == 2 && frames[1] == current && current != nullptr && current->IsHidden() &&
        !manager_->IsClosing(current))
      manager_->CloseFrame(current);
  }
  // The page renders its server markup; a page that took the hidden blank
  // page's place gets its builder when it shows.
  if (auto* page = dynamic_cast<CorvelDoc*>(document);
      page != nullptr && !replacesHiddenFrame && page->GetRenderDOMBuilder() == nullptr)
    page->CreateRenderDOMBuilder();
  InitialUpdateFrame(frame, document, makeVisible);
  if (makeVisible && manager_ != nullptr) manager_->ActivateFrame(frame);
  if (withPath) {
    CString title;
    frame->GetWindowText(title);
    frame->SetWindowText(title);
  }
  if (pageFrame != nullptr) ShowOpenedPage(*pageFrame, document, wasInOpen);
  // Plain text and style sheets have nothing the page panels could act on.
  // A new page has no type of its own yet: it is the default, a page.
  if (auto* page = dynamic_cast<CorvelDoc*>(document); withPath && page != nullptr && page->IsSourceOnlyDocument())
    if (CFloaterManager* panels = GetFloaterManager()) panels->SetFloatersDisabled(1, 0);
  if (auto* page = dynamic_cast<CZCorvelFrame*>(frame); page != nullptr && !frame->IsHidden()) {
    page->UpdateDownloadSizeWhenIdle();
  } else if (!frame->IsHidden()) {
    UpdateDownloadSize();
  }
  if (const CorvelApp* app = GetCorvelApp(); app != nullptr && app->initialised)
    if (CorvelSelectionManager* selection = TemplateSelectionManager()) selection->Update();
  hold.End();
  // Every road that shows a page comes here: the command line, the running
  // copy handed a file, File > Open, a draft, a script.
  if (makeVisible && manager_ != nullptr && !frame->IsHidden()) manager_->Neighbours().CheckActiveContent(frame);
  return document;
}

CDocument* CorvelDocTemplate::CreateFrameDocument(LPCTSTR path, BOOL, BOOL, BOOL frameset) {
  const SelectionChangesHeld held;
  CDocument* document = CreateNewDocument();
  if (document == nullptr) {
    ReportCreationFailure();
    return nullptr;
  }
  if (path != nullptr && *path != 0) {
    const BOOL wasModified = document->IsModified();
    document->SetModifiedFlag(FALSE);
    if (document->OnOpenDocument(path)) {
      document->SetPathName(path, FALSE);
      return document;
    }
    document->SetModifiedFlag(wasModified);
    document->DeleteContents();
    Discard(document, nullptr);
    return nullptr;
  }
  CString title;
  if (frameset) {
    title.Format(u"UntitledFrameset-%d", ++untitledFramesetCount_);
  } else {
    title.Format(u"UntitledFrame-%d", ++untitledFrameCount_);
  }
  document->SetTitle(title);
  if (!document->OnNewDocument()) {
    Discard(document, nullptr);
    return nullptr;
  }
  return document;
}
