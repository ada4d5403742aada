// The editor frame's own commands that leave the page alone: rulers, the
// no-frames content, the window list's check marks, the outside editor, the page file's
// read-only bit, the preferences pages, the menus' editors and help, and the
// placeholders that only say what they were meant for.
#include <iterator>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/frames/frameset_view.h"
#include "platform/fs/file_ops.h"
#include "platform/shell/shell_folders.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

struct FrameCommandPlaceholder {
  UINT id;
  const char16_t* text;
};

constexpr FrameCommandPlaceholder kFramePlaceholders[] = {
    {kHistoryBackCommand, u"When browsing with HTTP, returns to prior page"},
    {kHistoryForwardCommand, u"When browsing with HTTP, undos a 'Go Back'"},
    {kHomePageCommand, u"When browsing with HTTP, returns to home page"},
    {kAddBookmarkCommand, u"Add a URL to your Bookmark list"},
    {kEditBookmarksCommand, u"Edit and/or show bookmark file"},
    {kNextPaneCommand, u"OnNextPane"},
    {kPreviousPaneCommand, u"OnPrevPane"},
};

// The unit is the command's distance from the pixels command: pixels gives 0, centimetres 2. The
// unit commands must therefore keep consecutive ids in the order of the ruler's unit values.
int RulerUnitsOfCommand(UINT id) { return static_cast<int>(id - kRulerPixelsCommand); }

// The path of the page file, or empty without a document.
CString FramePagePath(const CorvelFrame* frame) {
  // As in MFC, a page that was never saved has an empty path name as well, so callers need to test
  // only for emptiness.
  const CZCorvelDoc* document = frame->ActiveViewDocument();
  return document ? document->GetPathName() : CString();
}

}  // namespace

void CorvelFrame::OnToggleRulers() {
  if (ruler_) ruler_->ToggleRulers();
}

void CorvelFrame::OnUpdateToggleRulers(CCmdUI* ui) {
  ui->Enable(!hiddenStart_ && ruler_ != nullptr);
  ui->SetCheck(ruler_ && ruler_->visible ? 1 : 0);
}

void CorvelFrame::OnRulerUnits(UINT id) {
  if (ruler_) ruler_->SetUnits(RulerUnitsOfCommand(id), TRUE);
}

void CorvelFrame::OnUpdateRulerUnits(CCmdUI* ui) {
  ui->Enable(!hiddenStart_ && ruler_ != nullptr);
  // The item's own id goes through the same mapping as the command, so the check sits on the item
  // whose unit the ruler holds.
  ui->SetCheck(ruler_ && ruler_->units == RulerUnitsOfCommand(ui->m_nID) ? 1 : 0);
}

void CorvelFrame::OnResetRulerOrigin() {
  if (ruler_) ruler_->ResetOrigin(TRUE);
}

void CorvelFrame::OnToggleNoFrames() {
  if (framesetView_) framesetView_->SetNoFramesMode(!framesetView_->GetNoFramesState(), true);
}

void CorvelFrame::OnUpdateToggleNoFrames(CCmdUI* ui) {
  if (!framesetView_) {
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  // The no-frames state alone is enough to keep the item enabled, otherwise the user could not
  // switch back once that content shows.
  ui->Enable(framesetView_->IsShowingFrameset() || framesetView_->GetNoFramesState());
  ui->SetCheck(framesetView_->GetNoFramesState() ? 1 : 0);
}

void CorvelFrame::OnUpdateWindowListEntry(CCmdUI* ui) {
  FrameCommandServices& services = GetFrameCommandServices();
  const std::vector<CorvelFrame*> frames = services.Frames();
  // The entry's place in the list is its distance from the first id: kWindowListFirstCommand + 2
  // asks about frames[2].
  const size_t index = ui->m_nID - kWindowListFirstCommand;
  // Beyond the list the framework's default applies.
  if (index >= frames.size()) return;
  ui->Enable(TRUE);
  ui->SetCheck(frames[index] == services.ActiveCorvelFrame() ? 1 : 0);
}

void CorvelFrame::OnEditInExternalEditor() {
  if (CZCorvelDoc* document = ActiveViewDocument()) GetFrameCommandServices().EditInExternalEditor(this, document);
}

void CorvelFrame::OnUpdateUnlessHiddenStart(CCmdUI* ui) { ui->Enable(!hiddenStart_); }

void CorvelFrame::OnMakePageWritable() {
  const CString path = FramePagePath(this);
  if (path.IsEmpty()) return;
  const DWORD attributes = ::GetFileAttributes(path);
  // INVALID_FILE_ATTRIBUTES has every bit set and would pass the read-only test by itself, so it
  // is ruled out first. Only the read-only bit is then removed: 0x21 (read-only and archive) is
  // written back as 0x20.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    ::SetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

void CorvelFrame::OnUpdateMakePageWritable(CCmdUI* ui) {
  const CString path = FramePagePath(this);
  // The disk is asked at each update, so the item follows a bit changed outside the program. An
  // empty path takes the same value as a failed query, which leaves one test for both.
  const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributes(path);
  ui->Enable(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0);
}

void CorvelFrame::OnPreferencesPage(UINT id) {
  // 30192, the browser-list page, is the preview commands' own.
  const int page = id == kExternalEditorPreferencesCommand ? kExternalEditorPreferencesPage : 0;
  // The highlights follow the view aids and colours the dialog may change.
  if (GetFrameCommandServices().ShowPreferences(page)) ReadHighlightColors();
}

void CorvelFrame::OnEditFontLists() { GetFrameCommandServices().EditFontLists(this); }

void CorvelFrame::OnOpenFromAppFolder(UINT id) {
  // One handler serves two commands, and any id but the first counts as the second. Folder and
  // title are chosen by the same flag so that they stay a pair.
  const bool first = id == kOpenFromAppFolderCommand;
  CString subfolder;
  subfolder.LoadString(first ? kAppFolderSubfolderText : kAppFolderOtherSubfolderText);
  CString title;
  title.LoadString(first ? kAppFolderTitleText : kAppFolderOtherTitleText);
  // The two parts are joined with nothing between them, so the program folder's path has to end in
  // a separator already.
  GetFrameCommandServices().OpenExistingFileFrom(CString(pl::GetProgramFolderPath()) + subfolder, title);
}

void CorvelFrame::OnEditCommandsMenu() { GetFrameCommandServices().EditCommandsMenu(this); }

void CorvelFrame::OnMenusHelp() { GetFrameCommandServices().ShowHelpTopic(kMenusHelpTopic); }

void CorvelFrame::OnFramePlaceholder(UINT id) {
  // The table is searched by id, and an id without an entry shows nothing. A new placeholder needs
  // its row above as well as its route to this handler.
  for (const FrameCommandPlaceholder& placeholder : kFramePlaceholders) {
    if (placeholder.id == id) AfxMessageBox(placeholder.text, 0, 0);
  }
}
