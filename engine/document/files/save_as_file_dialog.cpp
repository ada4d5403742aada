/*
 * Asks for a Save As name with a file dialog and hands back a POSIX path. The current path, or
 * else the title with the default extension, becomes the dialog's first name in Windows form; the
 * answer is turned back through the native path before it reaches the caller.
 */
#include "engine/document/files/save_as_file_dialog.h"

#include <string>
#include <string_view>

#include "engine/document/files/save_as_prompt.h"
#include "engine/model/documents/blank_document_profile.h"
#include "platform/base/strings/utf.h"
#include "platform/dlg/file_dialog.h"
#include "platform/fs/native_path.h"

namespace {

// "description|*.a;*.b|All files (*.*)|*.*||"; the type's own entry first.
CString SaveAsDialogFilterFor(const BlankDocumentProfile* type) {
  // A type titled "Page" with html and htm gives "Page (*.html;*.htm)|*.html;*.htm|All files
  // (*.*)|*.*||". Without a type or extensions only the last entry remains.
  CString filter;
  if (type && !type->extensions.IsEmpty()) {
    CString patterns;
    for (POSITION pos = type->extensions.GetHeadPosition(); pos;) {
      if (!patterns.IsEmpty()) patterns += u";";
      patterns += u"*.";
      patterns += type->extensions.GetNext(pos);
    }
    filter += type->title.IsEmpty() ? type->id : type->title;
    filter += u" (" + patterns + u")|" + patterns + u"|";
  }
  filter += u"All files (*.*)|*.*||";
  return filter;
}

// The dialog speaks the Windows form of paths, documents are named by their
// POSIX paths.
CString SaveAsDialogWindowsForm(const CString& path) {
  // Only a path from the root is converted; an empty one or a bare name passes through unchanged.
  if (path.IsEmpty() || path[0] != u'/') return path;
  return CString(pl::FromNative(pl::ToUtf8(path.GetString())).c_str());
}

}  // namespace

BOOL AskSaveAsNameInFileDialog(const CString& currentPath, const CString& title, const BlankDocumentProfile* type,
                               CString& chosen) {
  CString defaultExtension = type ? type->defaultExtension : CString();
  // The dot is dropped because line building below adds its own: ".html" becomes "html", and
  // "Untitled" becomes "Untitled.html".
  if (!defaultExtension.IsEmpty() && defaultExtension[0] == u'.') defaultExtension = defaultExtension.Mid(1);
  CString initial = SaveAsDialogWindowsForm(currentPath);
  if (initial.IsEmpty()) {
    initial = title;
    // A title with a dot anywhere is taken as it stands, so "notes.txt" gets no second extension.
    if (!initial.IsEmpty() && initial.Find(u'.') < 0 && !defaultExtension.IsEmpty()) {
      initial += u"." + defaultExtension;
    }
  }
  const CString filter = SaveAsDialogFilterFor(type);
  // FALSE asks for the saving form of the dialog. The strings are locals declared before it, so
  // the pointers it gets outlive it.
  CFileDialog dialog(FALSE, defaultExtension.IsEmpty() ? nullptr : defaultExtension.GetString(),
                     initial.IsEmpty() ? nullptr : initial.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.GetString());
  if (dialog.DoModal() != IDOK) return FALSE;
  std::string native;
  // Nonzero means the path could not be converted; that counts as a cancel, and chosen keeps its
  // old value.
  if (pl::ToNative(std::u16string_view(dialog.GetPathName().View()), pl::PathLookup::kCreate, native) != 0) {
    return FALSE;
  }
  chosen = CString(pl::FromUtf8(native).c_str());
  return !chosen.IsEmpty();
}

void InstallSaveAsFileDialog() { SetSaveAsNameAsker(AskSaveAsNameInFileDialog); }
