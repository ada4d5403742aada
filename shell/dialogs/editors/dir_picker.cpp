/*
 * Turns a save dialog into a folder chooser. The constructor gives it a dummy file name and a
 * filter for a dummy file, and OnInitDone hides the name and type boxes. The opening, a folder
 * change and the OK button all go through TakeFolder, which reduces a path to its folder, keeps it
 * in folder_ and shows its last part in the label.
 */
#include "shell/dialogs/editors/dir_picker.h"

#include "platform/fs/file_ops.h"
#include "shell/dialogs/editors/helped_dialog.h"

namespace {

constexpr const char16_t* kPlaceholderName = u"OK";
// Lets through only files named xyz.xyz, so in practice the list shows folders alone.
constexpr const char16_t* kNoFilesFilter = u"xyz.xyz|xyz.xyz||";

CString WithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  return folder;
}

bool FolderExists(const CString& folder) {
  const DWORD attributes = ::GetFileAttributesW(folder);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\a\b\" names "b".
CString LastFolderName(const CString& folder) {
  // A root has no name after its backslash: "C:\" is trimmed to "C:", ReverseFind gives -1, and
  // Mid(0) returns "C:".
  CString trimmed = folder;
  trimmed.TrimRight(u'\\');
  return trimmed.Mid(trimmed.ReverseFind(u'\\') + 1);
}

}  // namespace

CorvelDirPicker::CorvelDirPicker(const CString& title, const CString& initialFolder, CWnd* parent)
    : CFileDialog(FALSE, nullptr, kPlaceholderName, OFN_HIDEREADONLY, kNoFilesFilter,
                  parent ? parent : ActiveWindowFrame()),
      title_(title),
      initialFolder_(initialFolder),
      folder_(WithBackslash(initialFolder)) {
  // m_ofn keeps bare pointers, so they point into the member copies, which live as long as the
  // dialog.
  m_ofn.lpstrTitle = title_.IsEmpty() ? nullptr : title_.GetString();
  m_ofn.lpstrInitialDir = initialFolder_.IsEmpty() ? nullptr : initialFolder_.GetString();
}

CString CorvelDirPicker::ChooseFolder(const CString& path, const CString& initialFolder, const CString& dialogFolder) {
  const int slash = path.ReverseFind(u'\\');
  if (slash >= 0) return path.Left(slash + 1);
  if (!initialFolder.IsEmpty() && FolderExists(initialFolder)) return WithBackslash(initialFolder);
  return WithBackslash(dialogFolder);
}

void CorvelDirPicker::OnInitDone() {
  for (const int id : {kFileDialogNameLabel, kFileDialogNameBox, kFileDialogNameEdit, kFileDialogTypeList})
    HideControl(id);
  CString text;
  text.LoadString(kLookInText);
  SetControlText(kFileDialogLookIn, text);
  text.LoadString(kOKText);
  SetControlText(IDOK, text);
  TakeFolder(WithBackslash(GetCurrentFolder()));
}

void CorvelDirPicker::OnFolderChange() { TakeFolder(WithBackslash(GetCurrentFolder()) + kPlaceholderName); }

BOOL CorvelDirPicker::OnFileNameOK() {
  // With the dummy name the path is like "C:\a\b\OK", which yields "C:\a\b\"; FALSE accepts the
  // name and lets the dialog close.
  TakeFolder(GetPathName());
  return FALSE;
}

void CorvelDirPicker::TakeFolder(const CString& path) {
  folder_ = ChooseFolder(path, initialFolder_, GetCurrentFolder());
  ShowFolderLabel();
}

// The type label stands alone once its list is hidden: it names the folder.
void CorvelDirPicker::ShowFolderLabel() {
  CString text;
  text.LoadString(kFolderLabelText);
  SetControlText(kFileDialogTypeLabel, text + LastFolderName(folder_));
}
