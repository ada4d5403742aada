/*
 * Runs a modal dialog that lists the built-in CSS samples, tries one on the current page and
 * copies the chosen one to disk. Each selection refreshes description, preview and proposed
 * destination; the destination field holds the live value, and destination_ is read back from it
 * before use. A trial attaches the sample's own file to the style folder and is undone before the
 * next trial and on both OK and Cancel, so the outcome is the copied file, the site's remembered
 * folder and the path handed to the caller. The style folder and attach mode must be set before
 * DoModal.
 */
#include "templates/newdocs/sample_style_sheets_dialog.h"

#include <algorithm>
#include <filesystem>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/files/folder_trees.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/view.h"
#include "platform/afx/window_dc.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/editors/dir_picker.h"
#include "templates/newdocs/sample_elements.h"

namespace {

constexpr int kSampleSheetOverwriteText = 2053;
constexpr int kSampleSheetCopyFailedText = 7021;
constexpr int kSampleSheetBrowseTitleText = 7035;
// The frame's view modes: 0 design, 1 browse.
constexpr int kSampleSheetDesignMode = 0;
constexpr UINT kSampleSheetHelpContext = 0x20000 + SampleStyleSheetsDlg::kTemplate;

CString SampleSheetText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// An empty folder stays empty instead of turning into "\", so a caller that appends "CSS\" to a
// missing root gets exactly "CSS\".
CString SampleSheetWithSeparator(const CString& folder) {
  return folder.IsEmpty() || folder.Right(1) == u"\\" ? folder : folder + u"\\";
}

// Drive and folder, with the final separator.
CString SampleSheetFolderOf(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }

// Without a backslash ReverseFind gives -1, so the whole string is the file name and
// SampleSheetFolderOf gives an empty folder.
CString SampleSheetFileOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

// An empty result covers both an empty input and a failed lookup, so callers test it before they
// ask the file system.
std::filesystem::path SampleSheetNative(const CString& path) {
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return {};
  return native;
}

// The error_code overload keeps is_directory from throwing; a path that can't be read counts as no
// folder.
bool SampleSheetIsFolder(const CString& path) {
  std::error_code error;
  const std::filesystem::path native = SampleSheetNative(path);
  return !native.empty() && std::filesystem::is_directory(native, error);
}

bool SampleSheetExists(const CString& path) {
  std::error_code error;
  const std::filesystem::path native = SampleSheetNative(path);
  return !native.empty() && std::filesystem::exists(native, error);
}

CString SampleSheetLocalPath(const CString& url) {
  CString path;
  FileURLToPath(url.GetString(), path);
  return path;
}

CString SampleSheetFolderURL(const CString& documentURL) { return documentURL.Left(documentURL.ReverseFind(u'/') + 1); }

// The index is written even when the search finds no site, but is left alone for an empty root, so
// callers give it a starting value.
CSiteInfo* SampleSheetSite(const CString& rootPath, int* index) {
  if (rootPath.IsEmpty()) return nullptr;
  const int found = CSites::Get().FindSiteIndexByLocalPath(rootPath);
  if (index) *index = found;
  return found >= 0 ? CSites::Get().FindSiteByLocalPath(rootPath) : nullptr;
}

// Views without a window are passed over, and the first parent that really is a CorvelFrame wins.
// Callers must expect null.
CorvelFrame* SampleSheetFrame(CorvelDoc* document) {
  if (!document) return nullptr;
  for (CView* view : document->GetViews())
    if (auto* frame = view->m_hWnd ? dynamic_cast<CorvelFrame*>(view->GetParentFrame()) : nullptr) return frame;
  return nullptr;
}

// Keeps the page's modified state and its edits as one step while a
// preview is attached or taken off.
class SampleSheetEditHold {
 public:
  // The flag is read before the edit group opens, so it is the state from before the preview
  // touched anything.
  explicit SampleSheetEditHold(CorvelDoc& document) : document_(document), modified_(document.IsModified()) {
    document_.BeginEditGroup();
  }
  // The group is closed first and the flag put back last, so edits made within the group can't
  // leave the page marked as modified. Holds may nest: Preview keeps one while UndoPreview opens
  // another on the same document.
  ~SampleSheetEditHold() {
    document_.EndEditGroup();
    document_.SetModifiedFlag(modified_);
  }
  // A copy would end the edit group twice.
  SampleSheetEditHold(const SampleSheetEditHold&) = delete;
  SampleSheetEditHold& operator=(const SampleSheetEditHold&) = delete;

 private:
  CorvelDoc& document_;
  BOOL modified_;
};

}  // namespace

// The remembered folder is looked up by the style folder's site root alone and beats the page's
// own root. For a root of "C:\site\" and nothing remembered the result is "C:\site\CSS\".
CString ProposedSampleSheetFolder(const CString& documentURL, const CString& styleSiteRoot) {
  CString root = documentURL.IsEmpty() ? CString() : FindSiteRootForURL(SampleSheetFolderURL(documentURL));
  if (root.IsEmpty()) root = styleSiteRoot;
  CString folder = SampleSheetWithSeparator(root) + u"CSS\\";
  if (const CSiteInfo* site = SampleSheetSite(styleSiteRoot, nullptr); site && !site->m_LastSamplePath.IsEmpty())
    folder = SampleSheetWithSeparator(site->m_LastSamplePath);
  // With no root and no remembered folder the text is exactly "CSS\", which serves as the sign
  // that a folder must still be found.
  if (folder != u"CSS\\") return folder;
  CString own = documentURL.IsEmpty() ? CString() : SampleSheetLocalPath(SampleSheetFolderURL(documentURL));
  // Reached for a page without a URL and for one whose URL gives no local path.
  if (own.IsEmpty()) {
    char16_t documents[MAX_PATH] = {};
    if (SHGetSpecialFolderPath(nullptr, documents, CSIDL_PERSONAL, FALSE)) own = documents;
  }
  return own.IsEmpty() ? CString() : SampleSheetWithSeparator(own) + u"CSS\\";
}

BEGIN_MESSAGE_MAP(SampleStyleSheetsDlg, CorvelDialog)
ON_WM_PAINT()
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

SampleStyleSheetsDlg::SampleStyleSheetsDlg(CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)),
      preview_(*this, kPreviewPlace, kPreviewNotice, kPageView, kTemplate) {}

// Defined here because samples_ points to a class the header only declares, and unique_ptr needs
// the full type to delete it.
SampleStyleSheetsDlg::~SampleStyleSheetsDlg() = default;

// The steps depend on each other: the list must exist before LoadSamples fills it, and document_
// must be set before ShowSelection proposes a folder from its URL. FALSE tells the dialog manager
// that the focus has already been set.
BOOL SampleStyleSheetsDlg::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  RECT area{};
  if (CWnd* place = GetDlgItem(kListPlace)) {
    // The list takes the place of a hidden placeholder control. Its rectangle comes in screen
    // coordinates, so both corners are mapped to the dialog's client area.
    place->GetWindowRect(&area);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    place->ShowWindow(SW_HIDE);
  }
  list_.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, area, this, kList);
  list_.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  list_.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  int width = area.right - area.left;
  list_.SendMessage(kTreeKitColumns, 1, reinterpret_cast<LPARAM>(&width));
  preview_.Place();
  document_ = GetJSCurrentDocument();
  LoadSamples();
  list_.SetSelection(0);
  list_.SetCaretIndex(0);
  ShowSelection();
  // Taken before any preview can switch the frame to design mode; UndoPreview goes back to it. It
  // stays -1 when the page has no frame.
  if (CorvelFrame* frame = SampleSheetFrame(document_)) savedViewMode_ = frame->GetViewMode();
  UpdateButtons();
  list_.SetFocus();
  return FALSE;
}

// Sorting comes before the rows are inserted, and each item is stored in the same pass as its row,
// so a row number is also the index into items_.
void SampleStyleSheetsDlg::LoadSamples() {
  const CString folder = GetAppConfigurationFolder() + u"BuiltIn\\CSS\\";
  if (SampleSheetIsFolder(folder)) {
    CString name;
    ReadFolderDisplayName(folder, name);
    samples_ = std::make_unique<NDDExternalElementList>(folder, name);
    samples_->LoadSamples();
    std::vector<const NDDExternalElement*> sheets;
    samples_->FilterByKind(kSampleCss, sheets);
    std::ranges::sort(sheets, [](const NDDExternalElement* a, const NDDExternalElement* b) {
      return a->GetValue(sample_keys::kName).CompareNoCase(b->GetValue(sample_keys::kName)) < 0;
    });
    for (const NDDExternalElement* sheet : sheets) {
      std::unique_ptr<NDDItem> item = MakeSampleItem(sheet);
      // A sample that yields no item gets no row either, which keeps rows and items_ in step.
      if (!item) continue;
      const int row = list_.InsertItem(item->Name().GetString());
      if (row >= 0 && item->GetImageIndex() >= 0) list_.SetImage(row, item->GetImageIndex());
      items_.push_back(std::move(item));
    }
  }
  // This notice row has no entry in items_, so SelectedSample returns null for it and both buttons
  // stay disabled.
  if (items_.empty()) list_.InsertItem(SampleSheetText(u"newDocumentDialog/NoItemsStr").GetString());
}

// Null means no list window, no selection, the notice row, or an item of another kind.
NDDExternalItem* SampleStyleSheetsDlg::SelectedSample() {
  const int row = list_.m_hWnd ? list_.GetSelection() : -1;
  if (row < 0 || row >= static_cast<int>(items_.size())) return nullptr;
  return dynamic_cast<NDDExternalItem*>(items_[static_cast<size_t>(row)].get());
}

// Clearing the destination as well is what makes CanAccept refuse OK.
void SampleStyleSheetsDlg::ShowNothing() {
  preview_.Clear(true, true);
  FitNewDocDescription(*this, kDescription, SampleSheetText(u"newDocumentDialog/NoDescriptionStr"));
  destination_.Empty();
  SetDlgItemText(kDestination, destination_);
}

// Keeps the folder in the destination field and changes only the file name: with
// "C:\site\look\bold.css" in the field, selecting zeta.css gives "C:\site\look\zeta.css". A folder
// is proposed only when the field is empty.
void SampleStyleSheetsDlg::ShowSelection() {
  NDDExternalItem* sample = SelectedSample();
  if (!sample || !sample->Element()) return ShowNothing();
  CString description;
  sample->GetDescription(description);
  FitNewDocDescription(*this, kDescription,
                       description.IsEmpty() ? SampleSheetText(u"newDocumentDialog/NoDescriptionStr") : description);
  CString preview;
  sample->GetPreviewImage(preview);
  // The image is tried first, the preview page second, and the pane is cleared when neither can be
  // shown.
  if (preview.IsEmpty() || !preview_.ShowImage(preview)) {
    sample->GetPreviewDocument(preview);
    if (preview.IsEmpty() || !preview_.ShowPage(preview)) preview_.Clear(true, true);
  }
  GetDlgItemText(kDestination, destination_);
  CString folder = SampleSheetFolderOf(destination_);
  if (destination_.IsEmpty()) {
    folder = ProposedSampleSheetFolder(document_ ? document_->GetDocumentURL() : CString(), SiteRootPath());
    if (folder.IsEmpty()) return ShowNothing();
  }
  destination_ = folder + SampleSheetFileOf(sample->Element()->Path());
  SetDlgItemText(kDestination, destination_);
}

// The document that holds the style folder goes before the current page, as the two can differ.
CString SampleStyleSheetsDlg::SiteRootPath() const {
  CorvelDoc* page = SheetDocument();
  if (!page) page = document_;
  return page ? SampleSheetLocalPath(page->GetSiteRootURL()) : CString();
}

// Finds the open document whose style folder is being edited. A folder without any path is taken
// to belong to the current page; a sheet file that isn't open gives null, and then neither Preview
// nor UndoPreview does anything to the page.
CorvelDoc* SampleStyleSheetsDlg::SheetDocument() const {
  if (!folder_) return nullptr;
  IStyleDocument* holder = folder_->GetDocument() ? folder_->GetDocument() : folder_->GetPageDocument();
  const CString path = holder ? holder->GetDocumentPath() : SampleSheetLocalPath(folder_->GetURL());
  if (document_ && (path.IsEmpty() || document_->GetPathName().CompareNoCase(path) == 0)) return document_;
  CorvelApp* app = GetCorvelApp();
  return app && !path.IsEmpty() ? app->FindOpenDocument(path) : nullptr;
}

// While nothing is previewed previewedIndex_ is -1, the same value as a missing selection, so that
// case is refused too.
bool SampleStyleSheetsDlg::CanPreview() {
  const int row = list_.m_hWnd ? list_.GetSelection() : -1;
  return !items_.empty() && document_ && document_->IsMarkupDocument() && row != previewedIndex_;
}

// Reads the field rather than destination_, because typing changes only the field.
bool SampleStyleSheetsDlg::CanAccept() {
  CString text;
  GetDlgItemText(kDestination, text);
  return !items_.empty() && !text.IsEmpty() && text.Right(1) != u"\\" && !SampleSheetIsFolder(text);
}

void SampleStyleSheetsDlg::UpdateButtons() {
  if (CWnd* preview = GetDlgItem(kPreviewButton)) preview->EnableWindow(CanPreview());
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(CanAccept());
}

void SampleStyleSheetsDlg::Preview() {
  CorvelApp* app = GetCorvelApp();
  if (app) app->DoWaitCursor(1);
  NDDExternalItem* sample = SelectedSample();
  CorvelDoc* sheetDocument = SheetDocument();
  if (sample && sample->Element() && document_ && sheetDocument) {
    // Spans both the removal of the old trial and the new attach, so they form one edit group and
    // leave the modified flag as it was.
    SampleSheetEditHold hold(*sheetDocument);
    // Must come before the attach: it also resets the view mode, which the new preview then sets
    // to design.
    UndoPreview();
    CString url;
    PathToFileURL(sample->Element()->Path().GetString(), url);
    // A negative result means nothing was attached, so the preview state stays cleared and there
    // is nothing to undo.
    if (AttachStyleSheet(*folder_, url, attachMode_ ? kStyleFolderImport : kStyleFolderLink) >= 0) {
      if (CorvelFrame* frame = SampleSheetFrame(document_)) frame->SetViewMode(kSampleSheetDesignMode, true);
      previewApplied_ = true;
      previewedIndex_ = list_.GetSelection();
    }
  }
  if (app) app->DoWaitCursor(-1);
  UpdateButtons();
}

// Goes by previewedIndex_, not the selection, which may have moved since. URL and mode are built
// the same way as in Preview so that the detach names the same sheet. Without a preview it does
// nothing, so callers needn't check first.
void SampleStyleSheetsDlg::UndoPreview() {
  CorvelDoc* sheetDocument = SheetDocument();
  if (!previewApplied_ || !document_ || !sheetDocument || previewedIndex_ < 0 ||
      previewedIndex_ >= static_cast<int>(items_.size()))
    return;
  SampleSheetEditHold hold(*sheetDocument);
  const auto* sample = dynamic_cast<const NDDExternalItem*>(items_[static_cast<size_t>(previewedIndex_)].get());
  if (sample && sample->Element()) {
    CString url;
    PathToFileURL(sample->Element()->Path().GetString(), url);
    try {
      folder_->DetachSheet(url, attachMode_ ? kStyleFolderImport : kStyleFolderLink);
    } catch (const StyleFolder::Exception&) {
    }
  }
  if (CorvelFrame* frame = SampleSheetFrame(document_); frame && savedViewMode_ >= 0)
    frame->SetViewMode(savedViewMode_, true);
  previewApplied_ = false;
  previewedIndex_ = -1;
}

void SampleStyleSheetsDlg::Browse() {
  GetDlgItemText(kDestination, destination_);
  CString start =
      SampleSheetIsFolder(destination_) ? SampleSheetWithSeparator(destination_) : SampleSheetFolderOf(destination_);
  // Drops one trailing folder at a time until one exists: if only "C:\site\" exists,
  // "C:\site\new\css\" becomes "C:\site\new\" and then "C:\site\". A relative path with no
  // existing part ends up empty, which stops the loop.
  const auto walkUp = [](CString folder) {
    while (!folder.IsEmpty() && !SampleSheetIsFolder(folder)) {
      folder = folder.Left(std::max(0, folder.Left(folder.GetLength() - 1).ReverseFind(u'\\') + 1));
    }
    return folder;
  };
  start = walkUp(start);
  const CString root = SiteRootPath();
  // A relative destination such as "css\a.css" is tried again below the site root.
  if (start.IsEmpty()) start = walkUp(SampleSheetWithSeparator(root) + SampleSheetFolderOf(destination_));
  if (start.IsEmpty()) start = root;
  CorvelDirPicker picker(CString(LookupNumberedString(kSampleSheetBrowseTitleText)), start, this);
  if (picker.DoModal() != IDOK) return;
  destination_ = SampleSheetWithSeparator(picker.GetFolderPath()) + SampleSheetFileOf(destination_);
  SetDlgItemText(kDestination, destination_);
}

BOOL SampleStyleSheetsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  BOOL handled = TRUE;
  if (id == kList && code == kTreeKitSelectionChanged) {
    ShowSelection();
  } else if (id == kPreviewButton && code == BN_CLICKED) {
    Preview();
  } else if (id == kBrowseButton && code == BN_CLICKED) {
    Browse();
  } else if (id == static_cast<UINT>(kHelpButton) && code == BN_CLICKED) {
    ShowDialogHelp(kSampleSheetHelpContext, kHelpContextCommand);
  } else {
    handled = CorvelDialog::OnCommand(wParam, lParam);
  }
  // The command may have ended the dialog, so the buttons are refreshed only while it is still
  // running. This also covers changes typed into the destination field.
  if (m_hWnd && !pl::DialogEnded(m_hWnd)) UpdateButtons();
  return handled;
}

BOOL SampleStyleSheetsDlg::PreTranslateMessage(MSG* message) {
  UpdateButtons();
  // Enter in the list acts as OK only when OK is allowed, and is consumed either way.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && message->hwnd == list_.m_hWnd) {
    if (CanAccept()) OnOK();
    return TRUE;
  }
  return CorvelDialog::PreTranslateMessage(message);
}

void SampleStyleSheetsDlg::OnPaint() {
  CPaintDC dc(this);
  preview_.Paint(dc);
}

// A nonzero result asks for another idle call, so the preview page goes on being laid out in
// steps; after that the base class's answer counts.
LRESULT SampleStyleSheetsDlg::OnKickIdle(WPARAM wParam, LPARAM lParam) {
  const LRESULT more = CorvelDialog::OnKickIdle(wParam, lParam);
  return preview_.LayOutPageInIdle(static_cast<LONG>(lParam)) ? 1 : more;
}

// The trial is taken off before anything else can fail. Each early return skips the base class, so
// the dialog stays open with the user's destination.
void SampleStyleSheetsDlg::OnOK() {
  GetDlgItemText(kDestination, destination_);
  UndoPreview();
  NDDExternalItem* sample = SelectedSample();
  if (!sample || !sample->Element() || !CanAccept()) return;
  if (SampleSheetExists(destination_) &&
      AfxMessageBox(LookupNumberedString(kSampleSheetOverwriteText), MB_YESNO | MB_ICONWARNING, 0) != IDYES)
    return;
  if (!CopyFileCreatingFolders(sample->Element()->Path(), destination_)) {
    CString failure;
    AfxMessageBox(FormatNumberedString(failure, kSampleSheetCopyFailedText, SampleSheetFileOf(destination_)),
                  MB_OK | MB_ICONEXCLAMATION, 0);
    return;
  }
  int index = -1;
  // Reached only after a successful copy. ProposedSampleSheetFolder offers this folder the next
  // time.
  if (CSiteInfo* site = SampleSheetSite(SiteRootPath(), &index)) {
    site->m_LastSamplePath = SampleSheetFolderOf(destination_);
    site->SaveLastSamplePath(index, CString());
  }
  CorvelDialog::OnOK();
}

void SampleStyleSheetsDlg::OnCancel() {
  UndoPreview();
  CorvelDialog::OnCancel();
}

// The path is left untouched unless the dialog ends with OK.
bool ChooseSampleStyleSheet(CWnd* parent, StyleFolder& folder, bool import, CString& path) {
  SampleStyleSheetsDlg dialog(parent);
  dialog.SetAttachMode(import ? 1 : 0);
  dialog.SetStyleFolder(&folder);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetDestinationPath();
  return true;
}
