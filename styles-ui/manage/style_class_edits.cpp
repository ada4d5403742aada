/*
 * Keeps a class's style rules and the class attributes that use it in step when the class is
 * renamed or removed. Rules are found one at a time through FindClassHolder, changed, and written
 * back to their sheet file or STYLE block. Attributes go through RenameClassToken whether they
 * come from a page's run tree or from the text of a file. RenameClassInSite joins the two: a page
 * that is open is edited as a page, inside an edit, and other page files are rewritten on disk.
 * RenameClassInPage opens no edit itself, so its caller must have one open.
 */
#include "styles-ui/manage/style_class_edits.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/css/rules/style_rule.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/doc_attribute_edits.h"
#include "engine/edit/contexts/edit_context.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/fs/native_path.h"
#include "shell/app/open_documents.h"
#include "styles-ui/panel/style_apply.h"

namespace {

// The characters HTML counts as white space between attributes.
bool IsClassSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; }

// Adds the folder's own class names, then goes down into its children. Sheets may import each
// other, so seen records each folder entered; without it a circle of imports would recurse without
// end.
void CollectClassNamesFrom(StyleFolder& folder, std::set<CString>& names, std::vector<const StyleFolder*>& seen) {
  if (std::find(seen.begin(), seen.end(), &folder) != seen.end()) return;
  seen.push_back(&folder);
  // The try covers the rule loop alone, so a sheet that fails part way keeps the names already
  // collected and its children are still visited.
  try {
    for (int i = 0; i < folder.GetRuleCount(); ++i) {
      Rule* rule = folder.GetRuleAt(i);
      CString selector;
      if (rule) rule->GetSelectorText(selector);
      selector.Trim();
      // Takes a selector that is one class and nothing more: ".nav" gives "nav", while "p.nav"
      // fails at its first character and ".nav:hover" or ".nav li" at the search of the rest.
      if (selector.GetLength() > 1 && selector[0] == u'.' && selector.Mid(1).FindOneOf(u" .:#[>+,") < 0)
        names.insert(selector.Mid(1));
    }
  } catch (const StyleFolder::Exception&) {
    // An unreadable sheet names no class.
  }
  for (int i = 0; i < folder.GetChildCount(); ++i) CollectClassNamesFrom(*folder.GetChild(i), names, seen);
}

void RenameClassInRuns(CorvelDoc& document, const RunRange& range, Run* run, const CString& oldName,
                       const CString& newName, int& changed) {
  // A null run gives no children and no change. The loop steps on from child after editing it, so
  // attribute edits have to leave the run itself in place.
  for (Run* child = run ? run->FirstChildRaw() : nullptr; child; child = child->NextRaw()) {
    // A library item's copy changes only with its item.
    if (IsLibraryItemRun(child)) continue;
    // A locked element keeps its own attribute, but the recursion below still enters it, since
    // elements inside it may be unlocked.
    if (child->kind == RUN_ELEMENT && !document.IsRunLocked(child)) {
      const char16_t* value = child->GetAttribute(ATTR_CLASS, nullptr, false);
      CString renamed;
      if (value && RenameClassToken(CString(value), oldName, newName, renamed)) {
        if (renamed.IsEmpty())
          RemoveAttribute(document, range, child, ATTR_CLASS);
        else
          SetAttributeValue(document, range, child, ATTR_CLASS, renamed);
        ++changed;
      }
    }
    if (child->IsContainer()) RenameClassInRuns(document, range, child, oldName, newName, changed);
  }
}

bool IsPageFileName(const std::filesystem::path& path) {
  // The extension keeps its dot, as the list does, and case is ignored, so "INDEX.HTM" counts and
  // a name without an extension does not.
  const std::string extension = path.extension().string();
  for (const char* page : {".html", ".htm", ".shtml", ".xhtml", ".php", ".asp", ".jsp", ".cfm"})
    if (EqualsAsciiNoCase(std::u16string_view(CString(extension.c_str()).View()), CString(page).View())) return true;
  return false;
}

// Where the value of a class attribute starts and ends in a tag's text
// from position at; false when the tag holds none.
bool FindClassValue(const std::u16string& text, std::size_t tagStart, std::size_t tagEnd, std::size_t& begin,
                    std::size_t& end) {
  // For a p tag at position 0 whose only attribute is class="a b", the name starts at 3, the
  // equals sign is at 8 and the range returned is 10 to 13, without the quotes.
  std::size_t at = tagStart + 1;
  while (at < tagEnd) {
    // Runs to the next white space, past the tag name on the first pass. A quoted stretch is
    // jumped as a whole, so a blank inside it does not look like the start of an attribute.
    while (at < tagEnd && !IsClassSpace(text[at])) {
      if (text[at] == u'"' || text[at] == u'\'') {
        const std::size_t close = text.find(text[at], at + 1);
        at = close == std::u16string::npos || close > tagEnd ? tagEnd : close + 1;
      } else {
        ++at;
      }
    }
    while (at < tagEnd && IsClassSpace(text[at])) ++at;
    std::size_t nameEnd = at;
    while (nameEnd < tagEnd && !IsClassSpace(text[nameEnd]) && text[nameEnd] != u'=' && text[nameEnd] != u'>' &&
           text[nameEnd] != u'/')
      ++nameEnd;
    const bool isClass = EqualsAsciiNoCase(std::u16string_view(text).substr(at, nameEnd - at), u"class");
    std::size_t valueAt = nameEnd;
    while (valueAt < tagEnd && IsClassSpace(text[valueAt])) ++valueAt;
    if (valueAt >= tagEnd || text[valueAt] != u'=') {
      // A stray slash gives an empty name, with nameEnd still equal to at; moving on by one keeps
      // the loop from standing still.
      at = nameEnd == at ? at + 1 : nameEnd;
      continue;
    }
    ++valueAt;
    while (valueAt < tagEnd && IsClassSpace(text[valueAt])) ++valueAt;
    std::size_t valueEnd = valueAt;
    std::size_t valueBegin = valueAt;
    if (valueAt < tagEnd && (text[valueAt] == u'"' || text[valueAt] == u'\'')) {
      valueBegin = valueAt + 1;
      valueEnd = text.find(text[valueAt], valueBegin);
      if (valueEnd == std::u16string::npos || valueEnd > tagEnd) return false;
    } else {
      while (valueEnd < tagEnd && !IsClassSpace(text[valueEnd]) && text[valueEnd] != u'>') ++valueEnd;
    }
    if (isClass) {
      begin = valueBegin;
      end = valueEnd;
      return true;
    }
    at = valueEnd + (valueEnd > valueBegin || valueBegin > valueAt ? 1 : 0);
  }
  return false;
}

// Compares the files themselves and not the spelling of their paths, so two paths that lead to one
// file match. An empty path, one that does not convert, or an error from equivalent gives false.
bool IsSameFile(const CString& path, const std::filesystem::path& file) {
  std::string native;
  std::error_code error;
  return !path.IsEmpty() && pl::ToNative(path.View(), pl::PathLookup::kExisting, native) == 0 &&
         std::filesystem::equivalent(native, file, error);
}

bool StandsForFile(CorvelDoc& page, const std::filesystem::path& file) {
  return IsSameFile(page.GetPathName(), file) || IsSameFile(OwnFileOfPage(page), file);
}

// The open page edited for the file: the one open on it, or a draft of it,
// whose edits reach the file when it is published; written behind its
// back, the file would be overwritten by the draft or refused as changed.
CorvelDoc* OpenPageFor(const CString& path, const std::filesystem::path& file, CorvelDoc* current) {
  CDocument* document = nullptr;
  CFrameWnd* frame = nullptr;
  if (FindOpenDocumentAndFrame(path, document, frame))
    if (auto* page = dynamic_cast<CorvelDoc*>(document)) return page;
  // A draft has another path than the file it stands for, so the lookup by path can miss it;
  // current and then the open pages are compared by file identity.
  if (current && StandsForFile(*current, file)) return current;
  for (CorvelDoc* open : OpenPageDocuments())
    if (StandsForFile(*open, file)) return open;
  return nullptr;
}

}  // namespace

CString OwnFileOfPage(CorvelDoc& page) {
  // The first view whose frame has a file state manager decides, even if the path it gives is
  // empty.
  for (CView* each : page.GetViews()) {
    auto* view = dynamic_cast<CorvelView*>(each);
    if (!view) continue;
    FileStateManager* states = ServiceFileStateManagerFromFrame(ServiceViewFrameWindow(view));
    if (states) return ServiceURIToLocalPath(ServiceFileStateManagerGetURL(states, true));
  }
  return CString();
}

// With oldName "old", the value "nav  Old big" becomes "nav new big" for newName "new" and "nav
// big" for an empty one. The tokens are rejoined with single blanks only when the class was found;
// otherwise out is the value with its spacing untouched.
bool RenameClassToken(const CString& value, const CString& oldName, const CString& newName, CString& out) {
  bool found = false;
  CString result;
  for (const CString& token : ClassTokens(value)) {
    const bool match = token.CompareNoCase(oldName) == 0;
    found = found || match;
    const CString& kept = match ? newName : token;
    if (kept.IsEmpty()) continue;
    if (!result.IsEmpty()) result += u" ";
    result += kept;
  }
  out = found ? result : value;
  return found;
}

std::set<CString> CollectClassNames(StyleFolder& folder) {
  std::set<CString> names;
  std::vector<const StyleFolder*> seen;
  CollectClassNamesFrom(folder, names, seen);
  return names;
}

// A sheet that throws while it is searched counts as not holding the class, so null means that no
// rule could be reached.
StyleFolder* FindClassHolder(StyleFolder& folder, const CString& name) {
  StyleFolder* holder = nullptr;
  try {
    if (!folder.FindRuleForSelector(u"." + name, &holder, nullptr)) return nullptr;
  } catch (const StyleFolder::Exception&) {
    return nullptr;
  }
  return holder;
}

bool IsClassLocked(StyleFolder& folder, const CString& name) {
  if (!folder.GetPageDocument()) return false;
  StyleFolder* holder = FindClassHolder(folder, name);
  return holder && holder->IsInLockedRegion();
}

// A STYLE block in the page has no URL, so a holder with one is a sheet file. RenameClassSelector
// uses the same test to choose how to write back.
bool IsClassDefinedExternally(StyleFolder& folder, const CString& name) {
  StyleFolder* holder = FindClassHolder(folder, name);
  return holder && !holder->GetURL().IsEmpty();
}

bool RenameClassSelector(StyleFolder& folder, const CString& oldName, const CString& newName) {
  bool renamed = false;
  // Several sheets may hold the class, so the lookup is repeated until it finds none. It ends
  // because each pass takes one match away, which requires that newName does not itself match
  // oldName.
  while (StyleFolder* holder = FindClassHolder(folder, oldName)) {
    Rule* rule = holder->FindRule(u"." + oldName);
    // Going on after a refused change would find the same holder again and never end.
    if (!rule || !rule->SetSelectorText(u"." + newName)) break;
    try {
      // A sheet file is written as a file; a page's STYLE block joins the
      // page's edit.
      if (holder->GetURL().IsEmpty())
        holder->WriteBackToDocument(kStyleEditWriteStyles);
      else
        holder->WriteBack();
    } catch (const StyleFolder::Exception& error) {
      ShowStyleFolderError(error, holder->GetDisplayName());
      // Rules renamed in earlier passes stay renamed, although the result is false.
      return false;
    }
    renamed = true;
  }
  return renamed;
}

int RenameClassInPage(CorvelDoc& document, const CString& oldName, const CString& newName) {
  // The selection is only the range handed to each attribute edit; the walk covers the whole tree
  // from the root.
  RunRange range;
  document.GetSelection(&range);
  int changed = 0;
  RenameClassInRuns(document, range, document.GetRootRun(), oldName, newName, changed);
  // Attribute edits leave the page's saved state to their caller.
  if (changed > 0) document.SetModifiedFlag(TRUE);
  return changed;
}

int RenameClassInMarkup(CString& text, const CString& oldName, const CString& newName) {
  std::u16string markup(text.View());
  int changed = 0;
  std::size_t at = 0;
  while ((at = markup.find(u'<', at)) != std::u16string::npos) {
    // Declarations, end tags and processing instructions are passed over. A comment is skipped to
    // its closing dashes, not to the first closing bracket, so tags inside it stay as they are.
    if (at + 1 < markup.size() && (markup[at + 1] == u'!' || markup[at + 1] == u'/' || markup[at + 1] == u'?')) {
      const std::size_t close = markup.find(markup.compare(at, 4, u"<!--") == 0 ? u"-->" : u">", at);
      at = close == std::u16string::npos ? markup.size() : close + 1;
      continue;
    }
    std::size_t tagEnd = at + 1;
    // quote holds the open quote character or 0, so a closing bracket inside a value does not end
    // the tag. A tag that is never closed runs to the end of the text.
    for (char16_t quote = 0; tagEnd < markup.size(); ++tagEnd) {
      if (quote) {
        if (markup[tagEnd] == quote) quote = 0;
      } else if (markup[tagEnd] == u'"' || markup[tagEnd] == u'\'') {
        quote = markup[tagEnd];
      } else if (markup[tagEnd] == u'>') {
        break;
      }
    }
    std::size_t begin = 0;
    std::size_t end = 0;
    CString renamed;
    if (FindClassValue(markup, at, tagEnd, begin, end) &&
        RenameClassToken(CString(std::u16string_view(markup).substr(begin, end - begin)), oldName, newName, renamed)) {
      // An attribute left empty goes with its name.
      if (renamed.IsEmpty()) {
        // Walks back from the equals sign over the name and the white space before it. For a p tag
        // at 0 with class="a", the sign is at 8 and nameStart ends at 2, so 2 to 12 is erased and
        // tagEnd moves from 12 to 2.
        std::size_t nameStart = markup.rfind(u'=', begin);
        while (nameStart > at && !IsClassSpace(markup[nameStart - 1])) --nameStart;
        while (nameStart > at + 1 && IsClassSpace(markup[nameStart - 1])) --nameStart;
        const std::size_t valueClose =
            end < markup.size() && (markup[end] == u'"' || markup[end] == u'\'') ? end + 1 : end;
        markup.erase(nameStart, valueClose - nameStart);
        tagEnd -= valueClose - nameStart;
      } else {
        markup.replace(begin, end - begin, renamed.View());
        // Keeps tagEnd on this tag's own end, where the next search starts: a value growing from 3
        // to 5 characters moves it on by 2.
        tagEnd = tagEnd - (end - begin) + static_cast<std::size_t>(renamed.GetLength());
      }
      ++changed;
    }
    at = tagEnd;
  }
  if (changed) text = CString(markup);
  return changed;
}

int RenameClassInSite(const CString& root, CorvelDoc* current, const CString& oldName, const CString& newName,
                      int opcode) {
  std::string native;
  if (root.IsEmpty() || pl::ToNative(root.View(), pl::PathLookup::kExisting, native) != 0) return 0;
  int pages = 0;
  std::error_code error;
  // The error_code forms keep an unreadable folder from throwing; an error while stepping ends the
  // walk with the count reached so far. Links to folders are not entered by default.
  for (auto entry = std::filesystem::recursive_directory_iterator(native, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_regular_file(error) || !IsPageFileName(entry->path())) continue;
    const CString path(pl::FromNative(entry->path().string()));
    if (CorvelDoc* page = OpenPageFor(path, entry->path(), current)) {
      RunRange range;
      page->GetSelection(&range);
      // A page that refuses the edit is left out altogether; its file is not written in its place.
      if (FAILED(page->BeginEdit(range, EditDescriptor(opcode)))) continue;
      page->CommitSelection(range);
      if (RenameClassInPage(*page, oldName, newName) > 0) ++pages;
      page->EndEdit();
      continue;
    }
    CString text;
    // Page files are read and written back in the encoding they came in.
    StyleSheetEncoding encoding;
    if (!ReadStyleSheetFile(path, 65001, text, &encoding)) continue;
    // The file is written only if a tag changed, and counted only if the write succeeded.
    if (RenameClassInMarkup(text, oldName, newName) > 0 && WriteStyleSheetFile(path, text, encoding)) ++pages;
  }
  return pages;
}
