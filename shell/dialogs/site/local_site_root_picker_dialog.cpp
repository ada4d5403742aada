/*
 * Turns a path into a tree with one item per folder and turns the selected item back into a path.
 * PickRoot sets the two input strings before DoModal; OnInitDialog then creates the tree and has
 * FillTree load it, and OnOK joins the items from the top down to the selection. The items form a
 * single chain, so an item's index is also its level, and the code uses one number for both.
 */
#include "shell/dialogs/site/local_site_root_picker_dialog.h"

#include <vector>

#include "platform/win/system/message_box.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// Both ends are trimmed, so "\\server\share\" becomes "server\share" and the network prefix is
// lost here; OnOK puts it back.
CString WithoutEdgeBackslashes(CString path) {
  path.Trim(u'\\');
  return path;
}

std::vector<CString> FoldersOf(const CString& path) {
  std::vector<CString> folders;
  const CString bare = WithoutEdgeBackslashes(path);
  int start = 0;
  while (start < bare.GetLength()) {
    int end = bare.Find(u'\\', start);
    if (end < 0) end = bare.GetLength();
    // Empty pieces are skipped, so a doubled backslash inside the path adds no item and levels
    // stay without gaps.
    if (end > start) folders.push_back(bare.Mid(start, end - start));
    start = end + 1;
  }
  return folders;
}

CString ItemText(const CSftTree& tree, int item) {
  const int length = static_cast<int>(tree.SendMessage(kTreeKitGetTextLength, static_cast<WPARAM>(item)));
  if (length <= 0) return CString();
  CString text;
  // The buffer has one extra character for the terminator; ReleaseBuffer then sets the length
  // without it.
  tree.SendMessage(kTreeKitGetText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.GetBuffer(length + 1)));
  text.ReleaseBuffer(length);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(LocalSiteRootPickerDialog, CorvelDialog)
ON_CONTROL(kTreeKitSelectionChanged, kLocalSiteRootTreeId, OnTreeSelectionChanged)
ON_COMMAND(IDHELP, OnHelpButton)
END_MESSAGE_MAP()

LocalSiteRootPickerDialog::LocalSiteRootPickerDialog(CWnd* parent)
    : CorvelDialog(kLocalSiteRootPickerTemplate, parent), tree_(std::make_unique<HierarchicalTreeControl>()) {}

LocalSiteRootPickerDialog::~LocalSiteRootPickerDialog() = default;

BOOL LocalSiteRootPickerDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  if (!tree_) return TRUE;
  if (CWnd* placeholder = GetDlgItem(kLocalSiteRootPlaceholderId)) {
    RECT area{};
    placeholder->GetWindowRect(&area);
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    // GetWindowRect answers in screen coordinates, but a child window is created in the dialog's
    // client coordinates.
    ScreenToClient(&corners[0]);
    ScreenToClient(&corners[1]);
    area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    placeholder->ShowWindow(SW_HIDE);
    tree_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, area, this, kLocalSiteRootTreeId);
  }
  FillTree();
  return TRUE;
}

void LocalSiteRootPickerDialog::FillTree() {
  // The tree has no window when the placeholder was not found.
  if (!tree_->GetSafeHwnd()) return;
  if (const TreeKitImages* pictures = pictures_.Get())
    tree_->SendMessage(kTreeKitSetImages, 0, reinterpret_cast<LPARAM>(pictures));
  const std::vector<CString> folders = FoldersOf(fullPath);
  for (size_t level = 0; level < folders.size(); ++level) {
    const int item = tree_->InsertItem(folders[level].GetString());
    tree_->SetLevel(item, static_cast<int>(level));
    tree_->SendMessage(kTreeKitSetImage, static_cast<WPARAM>(item), kLocalSiteRootFolderPicture);
    tree_->Expand(item, TRUE);
  }
  CString proposed = proposedRoot;
  // The proposal's depth is its backslash count less one, which needs a closing backslash and no
  // leading ones. "C:\www\shop" becomes "C:\www\shop\" with three, so level 2. An empty proposal
  // ends as level -1.
  if (proposed.Right(1) != u"\\") proposed += u"\\";
  proposed.TrimLeft(u'\\');
  int backslashes = 0;
  for (int i = 0; i < proposed.GetLength(); ++i)
    if (proposed[i] == u'\\') ++backslashes;
  proposedLevel = backslashes - 1;
  if (proposedLevel >= 0 && proposedLevel < tree_->GetCount()) {
    tree_->SetSelection(proposedLevel);
    tree_->SetCaretIndex(proposedLevel);
    tree_->MakeVisible(proposedLevel);
  }
  // A proposal that is empty or deeper than the tree selected nothing above, so the deepest folder
  // is taken.
  if (tree_->GetSelection() < 0) SelectLastItem();
}

void LocalSiteRootPickerDialog::SelectLastItem() {
  const int last = tree_->GetCount() - 1;
  if (last < 0) return;
  tree_->SetSelection(last);
  tree_->SetCaretIndex(last);
  tree_->MakeVisible(last);
}

void LocalSiteRootPickerDialog::OnTreeSelectionChanged() {
  // A click beside the items leaves no folder chosen; the deepest one is.
  if (tree_->GetSelection() < 0) SelectLastItem();
}

void LocalSiteRootPickerDialog::OnOK() {
  const int selected = tree_->GetSafeHwnd() ? tree_->GetSelection() : -1;
  if (selected < 0) return;
  CString root;
  for (int item = 0; item <= selected; ++item) root += ItemText(*tree_, item) + u"\\";
  // Without a drive colon the items came from a network path: "server\share\" becomes
  // "\\server\share\".
  if (root.Find(u':') < 0) root = u"\\\\" + root;
  chosenRoot = root;
  CorvelDialog::OnOK();
}

void LocalSiteRootPickerDialog::OnHelpButton() { ShowDialogHelp(kLocalSiteRootHelpTopic, kHelpContextCommand); }

bool LocalSiteRootDialogPicker::PickRoot(const CString& fullPath, const CString& proposedRoot, CString& chosenRoot) {
  LocalSiteRootPickerDialog dialog(ActiveWindowOr(nullptr));
  dialog.fullPath = fullPath;
  dialog.proposedRoot = proposedRoot;
  // On any answer but OK the caller's chosenRoot keeps its value.
  if (dialog.DoModal() != IDOK) return false;
  chosenRoot = dialog.chosenRoot;
  return true;
}
