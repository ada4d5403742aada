/*
 * Extends the framework's file dialog, mostly for saving: the open dialog leaves the name handlers
 * at once. The constructor splits the filter text into the list shown and, when saving, a table
 * from extension to filter. OnInitDone uses that table to select the first filter, OnTypeChange to
 * rename the proposal, and OnFileNameOK to settle the extension of the confirmed path. The
 * handlers share proposedName_, the name that renaming starts from, and typedName, the last text
 * reported by the name box; both must be kept up to date by OnFileNameChange.
 */
#include "shell/controls/choosers/pxfile_dialog.h"

#include <algorithm>

#include "foundation/desktop/modal_state.h"
#include "foundation/strings/string_tables.h"
#include "platform/win/windows/window_text.h"

namespace {

constexpr int kMaxPathLength = 256;

CString ExtensionOf(const CString& name) {
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? CString() : name.Mid(dot);
}

CString CutAtLastDot(const CString& path) {
  const int dot = path.ReverseFind(u'.');
  return dot < 0 ? path : path.Left(dot);
}

}  // namespace

void FileFilterList::Init() {
  text.Empty();
  count = 0;
}

// Only the part before the last bar is shown in brackets: "Pictures" with "*.png|PNGf" gives
// "Pictures (*.png)|*.png|PNGf|". Patterns passed without a bar produce an entry of two fields
// instead of three.
void FileFilterList::Add(const char16_t* description, const CString& patterns) {
  const int bar = patterns.ReverseFind(u'|');
  text += description;
  text += u" (";
  text += bar < 0 ? patterns : patterns.Left(bar);
  text += u")|";
  text += patterns;
  text += u"|";
  ++count;
}

void FileFilterList::AddById(int textId, const CString& patterns) { Add(LookupNumberedString(textId), patterns); }

void FileFilterList::AddAllFiles(int textId) {
  AddById(textId, u"*.*|****");
  // This bar stands where the next description would begin, which is how the dialog's constructor
  // recognises the end.
  text += u"|";
}

// The base class gets a null filter because it knows nothing of the type codes; the body hands it
// the list without them.
CPXFileDialog::CPXFileDialog(BOOL openDialog, const char16_t* defaultExtension, const char16_t* fileName, DWORD flags,
                             const char16_t* filter, CWnd* parent)
    : CFileDialog(openDialog, defaultExtension, fileName, flags, nullptr, parent),
      defaultExtension_(defaultExtension ? defaultExtension : u"") {
  if (!filter) return;
  const std::u16string_view text(filter);
  const CString preferred = DefaultExtensionWithDot();
  size_t at = 0;
  int index = 0;
  std::vector<FilterType> preferredEntries;
  while (at < text.size() && text[at] != u'|') {
    const size_t descriptionEnd = text.find(u'|', at);
    if (descriptionEnd == std::u16string_view::npos) break;
    const size_t patternsEnd = text.find(u'|', descriptionEnd + 1);
    // A filter whose patterns are not closed by a bar is dropped, whereas one lacking only the bar
    // after its codes is kept as the last.
    if (patternsEnd == std::u16string_view::npos) break;
    const std::u16string_view patterns = text.substr(descriptionEnd + 1, patternsEnd - descriptionEnd - 1);
    shownFilter_.append(text.substr(at, descriptionEnd - at)).append(1, u'\0');
    shownFilter_.append(patterns).append(1, u'\0');
    if (!openDialog) {
      size_t patternStart = 0;
      // The preferred extension leads the entries of its filter.
      const size_t filterStart = filterTypes_.size();
      while (patternStart <= patterns.size()) {
        size_t patternEnd = patterns.find(u';', patternStart);
        if (patternEnd == std::u16string_view::npos) patternEnd = patterns.size();
        const std::u16string_view pattern = patterns.substr(patternStart, patternEnd - patternStart);
        if (!pattern.empty()) {
          // Leaves out the star, so "*.htm" is stored as ".htm" and "*.*" as ".*".
          FilterType entry{CString(pattern.substr(1)), index};
          if (entry.extension == preferred) {
            // Inserted at the start of this filter's own entries, not of the whole table: with
            // "html" as default, "*.htm;*.html" is stored as ".html", ".htm", and
            // GetFilterExtension then finds ".html" first.
            filterTypes_.insert(filterTypes_.begin() + static_cast<std::ptrdiff_t>(filterStart), entry);
          } else {
            filterTypes_.push_back(entry);
          }
        }
        patternStart = patternEnd + 1;
      }
    }
    const size_t codesEnd = text.find(u'|', patternsEnd + 1);
    ++index;
    if (codesEnd == std::u16string_view::npos) break;
    at = codesEnd + 1;
  }
  // An empty string ends the list. The record keeps only a pointer, so shownFilter_ must not
  // change after this.
  shownFilter_.append(1, u'\0');
  m_ofn.lpstrFilter = shownFilter_.c_str();
}

CString CPXFileDialog::ShownFilterText() const {
  CString text(shownFilter_);
  text.Replace(u'\0', u'|');
  return text;
}

// Accepts "htm" and ".htm" alike; an empty extension stays empty and gets no dot.
CString CPXFileDialog::DefaultExtensionWithDot() const {
  if (defaultExtension_.IsEmpty() || defaultExtension_[0] == u'.') return defaultExtension_;
  return u"." + defaultExtension_;
}

CString CPXFileDialog::GetFilterExtension(int index) const {
  for (const FilterType& entry : filterTypes_) {
    if (entry.filterIndex == index) return entry.extension;
  }
  return CString();
}

int CPXFileDialog::GetFilterIndex(const CString& extension) const {
  for (const FilterType& entry : filterTypes_) {
    if (entry.extension == extension) return entry.filterIndex;
  }
  return -1;
}

INT_PTR CPXFileDialog::DoModal() {
  ModalWindowState modal;
  modal.Enter(nullptr);
  SetDefaultModalOwner(this, true);
  // A proposal with a character that no file name may have is cleared, which includes full paths:
  // "C:\x\y.gif" opens with no name.
  if (m_ofn.lpstrFile && CString(m_ofn.lpstrFile).FindOneOf(u"\\/:*?\"<>|") >= 0) m_ofn.lpstrFile[0] = u'\0';
  const INT_PTR result = CFileDialog::DoModal();
  ClearDefaultModalOwner(this);
  modal.Leave(true);
  return result;
}

// The controls are children of the parent of m_hWnd, not of m_hWnd itself. The result is empty
// when there is no such box.
CString CPXFileDialog::NameBoxText() const {
  const HWND box = ::GetDlgItem(::GetParent(m_hWnd), kFileDialogNameBox);
  char16_t text[kMaxPathLength + 4] = {};
  if (box) ::GetWindowTextW(box, text, kMaxPathLength + 4);
  return CString(text);
}

void CPXFileDialog::SetNameBoxText(const CString& text) {
  if (const HWND box = ::GetDlgItem(::GetParent(m_hWnd), kFileDialogNameBox)) ::SetWindowTextW(box, text);
}

void CPXFileDialog::WriteFileBuffer(const CString& path) {
  if (!m_ofn.lpstrFile || m_ofn.nMaxFile == 0) return;
  // One place is held back for the closing zero; a path longer than the limit or the buffer is
  // cut.
  const int length = std::min({path.GetLength(), kMaxPathLength, static_cast<int>(m_ofn.nMaxFile) - 1});
  std::copy_n(path.GetString(), length, m_ofn.lpstrFile);
  m_ofn.lpstrFile[length] = u'\0';
}

void CPXFileDialog::OnInitDone() {
  if (m_bOpenFileDialog) return;
  CString wanted = ExtensionOf(CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : u""));
  if (wanted.IsEmpty()) wanted = DefaultExtensionWithDot();
  int index = GetFilterIndex(wanted);
  // Falls back from the extension wanted to the all-files filter, and then to the first one.
  if (index < 0) index = std::max(GetFilterIndex(u".*"), 0);
  // The record counts filters from 1, the table and the type list from 0.
  m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
  proposedName_ = NameBoxText();
  if (const HWND list = ::GetDlgItem(::GetParent(m_hWnd), kFileDialogTypeList)) {
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void CPXFileDialog::OnFileNameChange() {
  if (m_bOpenFileDialog) return;
  typedName = NameBoxText();
  // The toolkit's all-files rename ("a.*") is no proposal of the user's.
  if (typedName.Right(2) != u".*") proposedName_ = typedName;
}

void CPXFileDialog::OnTypeChange() {
  if (m_bOpenFileDialog) return;
  // The type list knows the pick even when the record's index could not be
  // matched to the entry's text.
  if (const HWND list = ::GetDlgItem(::GetParent(m_hWnd), kFileDialogTypeList)) {
    const LRESULT current = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (current >= 0) m_ofn.nFilterIndex = static_cast<DWORD>(current + 1);
  }
  // Empty when the filter has no entry in the table; the renaming below then just removes the old
  // extension.
  const CString extension = GetFilterExtension(static_cast<int>(m_ofn.nFilterIndex) - 1);
  // The toolkit's dialog renames the proposal on its own; the name the user
  // last saw decides.
  CString renamed = proposedName_;
  // With ".htm" picked, "a.gif" becomes "a.htm"; the all-files filter keeps the name as it is.
  if (!renamed.IsEmpty() && extension != u".*") renamed = (CutAtLastDot(renamed) + extension).Left(kMaxPathLength);
  proposedName_ = renamed;
  if (renamed.IsEmpty()) return;
  WriteFileBuffer(renamed);
  if (NameBoxText() != renamed) SetNameBoxText(renamed);
}

// Returns FALSE on each path, which lets the dialog accept the name; corrections travel back
// through the file buffer.
BOOL CPXFileDialog::OnFileNameOK() {
  if (m_bOpenFileDialog) return FALSE;
  CString path(m_ofn.lpstrFile ? m_ofn.lpstrFile : u"");
  // A name that came back just as it was typed is left alone.
  if (path.Mid(path.ReverseFind(u'\\') + 1) == typedName) return FALSE;
  const CString defaultExtension = DefaultExtensionWithDot();
  const int lastDot = path.ReverseFind(u'.');
  // Removes the doubled dot and what follows it: "page..htm" becomes "page" and gets the default
  // extension below. The position of the last character must be taken after this cut.
  if (lastDot > 0 && path[lastDot - 1] == u'.') path = path.Left(lastDot - 1);
  const int last = path.GetLength() - 1;
  // A dot in a folder name is no extension.
  if (path.Find(u'.', path.ReverseFind(u'\\') + 1) < 0) {
    path += defaultExtension;
  } else if (last >= 0 && (path[last] == u'*' || path[last] == u'.')) {
    path = CutAtLastDot(path) + defaultExtension;
  } else {
    CString pathExtension = ExtensionOf(path);
    CString nameExtension = ExtensionOf(NameBoxText());
    const CString lowerPath = CString(pathExtension).MakeLower();
    if (lowerPath != CString(nameExtension).MakeLower()) {
      if (!nameExtension.IsEmpty()) {
        // The user typed an extension and the dialog put another behind it: "page.asp" returned as
        // "page.asp.htm" goes back to "page.asp".
        path = CutAtLastDot(path);
      } else if (pathExtension != defaultExtension) {
        const int filter = GetFilterIndex(pathExtension);
        // The default wins only over an extension of its own filter: with ".htm" as default, an
        // added ".html" is replaced, while ".txt", found in no filter, stays.
        if (!defaultExtension.IsEmpty() && filter >= 0 && filter == GetFilterIndex(defaultExtension)) {
          path = CutAtLastDot(path) + defaultExtension;
        } else if (defaultExtension.IsEmpty()) {
          // With no default extension, one that the user did not type is taken off again.
          path = CutAtLastDot(path);
        }
      }
    }
  }
  WriteFileBuffer(path);
  return FALSE;
}
