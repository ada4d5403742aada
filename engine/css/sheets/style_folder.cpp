/*
 * Keeps a page's style sheets as a tree of folders: a root made from the page, a child for each
 * CSS STYLE element and sheet link, and imported sheets below them. A sheet is parsed at the first
 * GetSheet call, edited in memory as rules and declarations, and put back into its element or file
 * by WriteBack. Linked and imported folders come from one registry, so several parents can hold
 * the same folder and see the same edits. Failures are thrown as StyleFolder::Exception, whose
 * code the functions at the end turn into a message.
 */
#include "engine/css/sheets/style_folder.h"

#include <algorithm>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_selector_match.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/sheets/sheet_address.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_sheet_collection.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/text/multibyte.h"

namespace {

constexpr std::u16string_view kProgramScheme = u"qvres:";

// Holds weak pointers, so the registry keeps no folder alive: a folder lives as long as a parent's
// child entry or a caller holds it.
std::vector<std::weak_ptr<StyleFolder>>& SharedRegistry() {
  static std::vector<std::weak_ptr<StyleFolder>> registry;
  return registry;
}

// Empty until SetProgramStyleSheetFolder sets it, and while it is empty LoadStyleSheetSource
// refuses program addresses.
CString& ProgramStyleSheetFolder() {
  static CString folder;
  return folder;
}

bool EqualsNoCase(const CString& a, const CString& b) { return EqualsAsciiNoCase(a.View(), b.View()); }

bool ContainsNoCase(const std::vector<CString>& list, const CString& text) {
  return std::any_of(list.begin(), list.end(), [&](const CString& item) { return EqualsNoCase(item, text); });
}

// "user_interface" + anything without a folder step + ".css".
bool IsProgramSheetName(std::u16string_view name) {
  constexpr std::u16string_view kStem = u"user_interface";
  constexpr std::u16string_view kExtension = u".css";
  // The length test keeps stem and extension from overlapping and makes the substr below valid.
  if (!StartsWithAsciiNoCase(name, kStem) || name.size() < kStem.size() + kExtension.size()) return false;
  if (!EqualsAsciiNoCase(name.substr(name.size() - kExtension.size()), kExtension)) return false;
  // Without a separator, colon or ".." the name stands for a file directly in the program folder:
  // "user_interface2.css" passes, "user_interface/../a.css" does not.
  return name.find_first_of(u"/\\:") == std::u16string_view::npos && name.find(u"..") == std::u16string_view::npos;
}

std::u16string Trimmed(std::u16string_view text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// Whatever the parser leaves in sheet is the result, null included, so callers test for null.
std::shared_ptr<StyleSheet> ParseSheet(std::u16string text) {
  StyleParser::UnderConstructionStack stack(std::move(text));
  std::unique_ptr<StyleSheet> sheet;
  StyleParser::ParseStyleSheet(stack, sheet);
  return std::shared_ptr<StyleSheet>(std::move(sheet));
}

// Gives an empty text for a rule without selectors; the search by selector compares against this
// first selector only.
CString FirstSelectorText(const Rule& rule) {
  const SelectorList* selectors = rule.GetSelectors();
  if (!selectors || selectors->GetCount() == 0) return CString();
  CString text;
  selectors->GetSelector(0)->Print(text);
  return text;
}

Run* FindHead(Run* root) {
  Run* head = nullptr;
  ForEachRunInSubtree(root, [&](Run* run) {
    if (run->tag != TAG_HEAD) return true;
    head = run;
    // False ends the walk, so the first HEAD met is the one returned; without one the result is
    // null.
    return false;
  });
  return head;
}

// Ends an edit of the page on every way out.
class StyleEditScope {
 public:
  // A null document makes the scope do nothing, which lets WriteBackToDocument use it for a sheet
  // that belongs to no page.
  StyleEditScope(IStyleDocument* document, int opcode) : document_(document) {
    if (document_) document_->BeginStyleEdit(opcode);
  }
  ~StyleEditScope() {
    if (document_) document_->EndStyleEdit();
  }
  // A copy would end the same edit twice.
  StyleEditScope(const StyleEditScope&) = delete;
  StyleEditScope& operator=(const StyleEditScope&) = delete;

 private:
  IStyleDocument* document_;
};

// Replaces the STYLE element's text by text, touching only the part that
// differs when it lies in one text run.
void ReplaceStyleElementText(IStyleDocument& document, Run& style, const std::u16string& text) {
  const std::u16string old = GetStyleElementText(style);
  if (old == text) return;
  std::size_t prefix = 0;
  while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix]) ++prefix;
  // The common end may not reach into the common beginning. From "aa" to "aaa" the prefix takes 2,
  // nothing of the old text is left for the suffix, and one "a" is inserted at 2.
  std::size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
         old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
    ++suffix;
  const std::size_t oldEnd = old.size() - suffix;
  std::size_t offset = 0;
  for (Run* child = style.FirstChildRaw(); child; child = child->NextRaw()) {
    std::size_t length = 0;
    if (child->IsText()) {
      length = static_cast<std::size_t>(child->AsText()->length);
    } else if (child->kind == RUN_DIRECTIVE && child->tag == 0) {
      // The lengths must add up to what GetStyleElementText gave, or the offsets of later children
      // would be wrong.
      length = child->AsDirective()->markup.View().size() + 3;  // "<!" and ">"
    }
    // The whole changed range has to lie in this run. A pure insertion at the border of two text
    // runs goes to the end of the first, as that one is tested first.
    if (child->IsText() && prefix >= offset && oldEnd <= offset + length) {
      const int at = static_cast<int>(prefix - offset);
      child->DeleteText(at, static_cast<int>(oldEnd - prefix));
      const std::u16string_view added = std::u16string_view(text).substr(prefix, text.size() - suffix - prefix);
      if (!added.empty()) child->InsertText(at, added.data(), static_cast<int>(added.size()));
      return;
    }
    offset += length;
  }
  // No single text run holds the change, so all children give way to one new text run. The factory
  // is checked and the new run filled before the old ones are freed, so a missing factory leaves
  // the element as it was.
  ICorvelRunFactory* factory = document.GetRunFactory();
  if (!factory) throw StyleFolder::Exception(StyleFolder::Exception::kCannotGetOrCreateSheet);
  Run* replacement = factory->CreateText(1);
  replacement->InsertText(0, text.data(), static_cast<int>(text.size()));
  factory->FreeChildren(&style);
  style.AppendChild(replacement);
}

}  // namespace

// ---- loading ----

void SetProgramStyleSheetFolder(const CString& folder) { ProgramStyleSheetFolder() = folder; }

// Sorts the address into three cases: a program sheet, looked for in the program folder; a scheme
// other than file:, which is refused; and a path or file: address, which is read. Failure is
// reported by throwing, so an empty result means that an empty sheet was read.
CString LoadStyleSheetSource(const CString& address, StyleSheetEncoding* encoding, int codePage,
                             IStyleDocument* reader) {
  const std::u16string_view text = address.View();
  CString path;
  if (StartsWithAsciiNoCase(text, kProgramScheme)) {
    std::u16string_view name = text.substr(kProgramScheme.size());
    while (!name.empty() && name.front() == u'/') name.remove_prefix(1);
    if (!IsProgramSheetName(name) || ProgramStyleSheetFolder().IsEmpty())
      throw StyleFolder::Exception(StyleFolder::Exception::kCannotRead);
    path = ProgramStyleSheetFolder();
    if (!path.IsEmpty() && path.View().back() != u'/' && path.View().back() != u'\\') path += u"/";
    path += CString(name);
  } else if (HasScheme(text) && !StartsWithAsciiNoCase(text, u"file:")) {
    throw StyleFolder::Exception(StyleFolder::Exception::kUnloadableAddress);
  } else {
    // A file: address is resolved without a base or site folder, hence the two empty strings.
    path = StartsWithAsciiNoCase(text, u"file:") ? ResolveStyleSheetPath(CString(), address, CString()) : address;
    if (path.IsEmpty()) throw StyleFolder::Exception(StyleFolder::Exception::kUnloadableAddress);
  }
  CString sheetText;
  // Program sheets go straight to the file even when a reader is given. ReadStyleSheet has no code
  // page argument, so codePage counts only on the second branch.
  const bool read = reader && !StartsWithAsciiNoCase(text, kProgramScheme)
                        ? reader->ReadStyleSheet(path, sheetText, encoding)
                        : ReadStyleSheetFile(path, codePage, sheetText, encoding);
  if (!read) throw StyleFolder::Exception(StyleFolder::Exception::kCannotRead);
  return sheetText;
}

// ---- construction and the registry ----

StyleFolder::StyleFolder(int kind, CString url) : kind_(kind), url_(std::move(url)) {}

// A shared folder may outlive this one through another holder, so its back pointer is cleared
// here; a child that names another parent is left alone.
StyleFolder::~StyleFolder() {
  for (Child& child : children_) {
    if (child.folder->parent_ == this) child.folder->parent_ = nullptr;
  }
}

std::shared_ptr<StyleFolder> StyleFolder::FindSharedFolder(const CString& url) {
  auto& registry = SharedRegistry();
  // Entries whose folder has gone are swept at each search, which keeps the registry from filling
  // up with them.
  std::erase_if(registry, [](const std::weak_ptr<StyleFolder>& entry) { return entry.expired(); });
  for (const auto& entry : registry) {
    std::shared_ptr<StyleFolder> folder = entry.lock();
    // Addresses that differ only in ASCII case share a folder.
    if (folder && EqualsNoCase(folder->url_, url)) return folder;
  }
  return nullptr;
}

// The key is the resolved path or, when there is none, the address as written. A folder found in
// the registry keeps the code page it was made with; codePage serves only a new one.
std::shared_ptr<StyleFolder> StyleFolder::SharedFolderFor(const CString& path, const CString& address, int codePage) {
  const CString& key = path.IsEmpty() ? address : path;
  if (std::shared_ptr<StyleFolder> folder = FindSharedFolder(key)) return folder;
  auto folder = std::make_shared<StyleFolder>(kStyleFolderLink, key);
  folder->codePage_ = codePage;
  // An address that names no file is never fetched.
  if (path.IsEmpty() && !StartsWithAsciiNoCase(address.View(), kProgramScheme)) {
    folder->unloadable_ = true;
    // Counts as loaded with a null sheet, so that GetSheet returns null instead of trying to read
    // it.
    folder->loaded_ = true;
  }
  SharedRegistry().push_back(folder);
  return folder;
}

// Opens a sheet outside any page. An address with a scheme is handed on with an empty path, which
// marks a new folder unloadable unless it is a program sheet. The sheet is read at once, so that a
// failure reaches the caller here and not at the first edit.
std::shared_ptr<StyleFolder> StyleFolder::ForFile(const CString& address, int codePage) {
  std::shared_ptr<StyleFolder> folder =
      SharedFolderFor(HasScheme(address.View()) ? CString() : address, address, codePage);
  if (folder->unloadable_) throw Exception(Exception::kUnloadableAddress);
  folder->GetSheet();
  return folder;
}

// Builds the tree without reading a sheet: children are added in the order the walk meets their
// elements, and each loads at its first GetSheet. The root keeps plain pointers to the document
// and its runs, which must therefore outlive their use here.
std::shared_ptr<StyleFolder> StyleFolder::ForDocument(IStyleDocument& document) {
  auto root = std::make_shared<StyleFolder>(kStyleFolderRoot, CString());
  root->document_ = &document;
  root->codePage_ = document.GetCodePage();
  // The root has no sheet to read; this makes GetSheet return null for it.
  root->loaded_ = true;
  Run* top = document.GetRootRun();
  if (!top) return root;
  ForEachRunInSubtree(top, [&](Run* run) {
    if (run->tag == TAG_STYLE && IsCssType(run->GetAttribute(ATTR_TYPE, nullptr, false))) {
      auto embedded = std::make_shared<StyleFolder>(kStyleFolderEmbedded, CString());
      embedded->run_ = run;
      embedded->codePage_ = root->codePage_;
      root->AddChild({embedded, kStyleFolderEmbedded, run, nullptr});
    } else if (run->tag == TAG_LINK && IsStyleSheetLink(run->GetAttribute(ATTR_REL, nullptr, false)) &&
               IsCssType(run->GetAttribute(ATTR_TYPE, nullptr, false))) {
      const CString address(run->GetAttribute(ATTR_HREF, u"", false));
      root->AddChild(
          {SharedFolderFor(root->ResolveAddress(address), address, root->codePage_), kStyleFolderLink, run, nullptr});
    }
    return true;
  });
  return root;
}

// Returns the place used. An index below 0 or past the end appends.
int StyleFolder::AddChild(Child child, int index) {
  // The first parent to take a shared folder stays its parent_; others hold it as a child only,
  // and the climb to the page goes by way of that first one.
  if (!child.folder->parent_) child.folder->parent_ = this;
  if (index < 0 || index > GetChildCount()) index = GetChildCount();
  children_.insert(children_.begin() + index, std::move(child));
  return index;
}

// The index must be valid. The back pointer is cleared before the erase, which may destroy the
// folder that the reference names.
void StyleFolder::RemoveChildAt(int index) {
  StyleFolder& folder = *children_[static_cast<std::size_t>(index)].folder;
  if (folder.parent_ == this) folder.parent_ = nullptr;
  children_.erase(children_.begin() + index);
}

// Taken from the end, so that no entry has to be moved up.
void StyleFolder::ReleaseChildren() {
  while (!children_.empty()) RemoveChildAt(GetChildCount() - 1);
}

// Drops only the folder; the element in the page is the caller's business, as in
// WriteEmbeddedSheetBack.
bool StyleFolder::RemoveFolderForRun(const Run* run) {
  const int index = FindChildForRun(run);
  if (index < 0) return false;
  RemoveChildAt(index);
  return true;
}

// ---- identity ----

bool StyleFolder::IsProgramSheet() const { return StartsWithAsciiNoCase(url_.View(), kProgramScheme); }

// Climbs until a folder carries a document, which ForDocument gives to the root alone. Null for a
// sheet that hangs under no page.
IStyleDocument* StyleFolder::GetPageDocument() const {
  for (const StyleFolder* folder = this; folder; folder = folder->parent_) {
    if (folder->document_) return folder->document_;
  }
  return nullptr;
}

// The topmost folder is not always a page's root: for a sheet opened through ForFile it has no
// document_, which callers must test.
StyleFolder* StyleFolder::GetPageFolder() {
  StyleFolder* folder = this;
  while (folder->parent_) folder = folder->parent_;
  return folder;
}

CString StyleFolder::GetDisplayName() const {
  // The page's own sheets have no url and get a localised name instead.
  if (url_.IsEmpty()) return CString(LookupLocalizedString(u"css/embeddedStyleSheetLocation"));
  const std::u16string_view url = url_.View();
  const std::size_t slash = url.find_last_of(u"/\\");
  // "css/main.css" gives "main.css"; an address without a slash is shown whole.
  return CString(slash == std::u16string_view::npos ? url : url.substr(slash + 1));
}

StyleFolder* StyleFolder::GetChild(int index) const {
  // An index out of range gives null, so the -1 of a failed search can be passed straight in, as
  // WriteStylesToMarkup does.
  return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)].folder.get() : nullptr;
}

int StyleFolder::GetChildKind(int index) const {
  return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)].kind : 0;
}

Run* StyleFolder::GetChildRun(int index) const {
  return index >= 0 && index < GetChildCount() ? children_[static_cast<std::size_t>(index)].run : nullptr;
}

int StyleFolder::FindChildForRun(const Run* run) const {
  // Import children have a null run, so a null argument would match the first of them.
  if (!run) return -1;
  for (int i = 0; i < GetChildCount(); ++i) {
    if (children_[static_cast<std::size_t>(i)].run == run) return i;
  }
  return -1;
}

int StyleFolder::FindChildByURL(const CString& path) const {
  for (int i = 0; i < GetChildCount(); ++i) {
    if (children_[static_cast<std::size_t>(i)].folder->url_ == path) return i;
  }
  return -1;
}

// Addresses in a sheet file are relative to that file; those in an embedded sheet, or in the page
// itself, are relative to the page.
CString StyleFolder::GetBasePath() const {
  if (!url_.IsEmpty()) return url_;
  const IStyleDocument* page = GetPageDocument();
  // The cast is needed because GetDocumentPath is not a const method.
  return page ? const_cast<IStyleDocument*>(page)->GetDocumentPath() : CString();
}

// AttachSheet and DetachSheet both escape through this, so that a sheet is looked for under the
// spelling it was added with.
CString StyleFolder::EscapedAddress(const CString& address) {
  CString escaped;
  EscapeURL(address, escaped, false, CP_UTF8);
  return escaped;
}

// An empty result says that the address names no file, and callers then use the address itself as
// key. HasScheme wants two letters or more, so a drive path such as "C:\a.css" gets past the first
// test.
CString StyleFolder::ResolveAddress(const CString& address) const {
  if (HasScheme(address.View()) && !StartsWithAsciiNoCase(address.View(), u"file:")) return CString();
  IStyleDocument* page = GetPageDocument();
  return ResolveStyleSheetPath(GetBasePath(), address, page ? page->GetSiteRootFolder() : CString());
}

// ---- the sheet ----

StyleSheet* StyleFolder::GetSheet() {
  if (!loaded_) {
    if (kind_ == kStyleFolderEmbedded) {
      // The element's own parse, which the page's styles come from, so that
      // an edit shows on the page before it is written back.
      sheet_ = run_ ? GetStyleElementSheetShared(*run_) : nullptr;
    } else {
      StyleSheetEncoding encoding;
      try {
        // The page reads it, so that a sheet open for editing gives its text.
        CString text = LoadStyleSheetSource(url_, &encoding, codePage_, GetPageDocument());
        encoding_ = encoding;
        sheet_ = ParseSheet(std::u16string(text.View()));
        // Pages that read the file themselves take this copy at their next
        // query, so that they see what is edited through the folder.
        StyleSheetElement::StructureChanged();
      } catch (const Exception& error) {
        // An unloadable address counts as loaded, so it throws this once and gives null
        // afterwards. Any other failure leaves loaded_ false, and the next call tries to read
        // again.
        unloadable_ = error.GetCode() == Exception::kUnloadableAddress;
        loaded_ = unloadable_;
        throw;
      }
    }
    loaded_ = true;
    // This only hangs the imported folders below this one; each reads its own sheet when it is
    // asked for it.
    LoadImports();
  }
  return sheet_.get();
}

// Null only for the root. An embedded folder without a sheet gets an empty one to add rules to,
// while a sheet file that gave none is an error.
StyleSheet* StyleFolder::GetOrCreateSheet() {
  if (kind_ == kStyleFolderRoot) return nullptr;
  StyleSheet* sheet = GetSheet();
  if (!sheet && kind_ == kStyleFolderEmbedded) {
    sheet_ = ParseSheet(std::u16string());
    sheet = sheet_.get();
  }
  if (!sheet) throw Exception(Exception::kCannotGetOrCreateSheet);
  return sheet;
}

// Reads the sheet and its imports afresh. For a sheet file, edits that were not written back are
// lost from this folder. The root has nothing to reload.
void StyleFolder::Reload() {
  if (kind_ == kStyleFolderRoot) return;
  std::erase_if(children_, [](const Child& child) { return child.kind == kStyleFolderImport; });
  sheet_.reset();
  loaded_ = false;
  // Cleared too, so that an address refused before is judged again, and may throw again.
  unloadable_ = false;
  GetSheet();
}

void StyleFolder::LoadImports() {
  if (!sheet_) return;
  for (int i = 0; i < sheet_->GetImportCount(); ++i) {
    const StyleImportRule* rule = sheet_->GetImport(i);
    CString url;
    CString before;
    CString after;
    rule->GetURLParts(url, before, after);
    // Resolved against this sheet's own path, since imports are relative to the sheet that names
    // them.
    std::shared_ptr<StyleFolder> imported = SharedFolderFor(ResolveAddress(url), url, codePage_);
    // A sheet that imports itself, directly or round a loop, is not
    // followed: folders would keep each other alive.
    if (imported.get() == this || imported->Imports(this)) continue;
    // The child keeps a plain pointer to the import rule, by which DetachChild finds it again in
    // the sheet.
    AddChild({std::move(imported), kStyleFolderImport, nullptr, rule});
  }
}

// Walks the import children with a stack of its own, and seen keeps a sheet reached by two ways
// from being searched twice. It loads nothing, so it sees only the imports of sheets that have
// been read.
bool StyleFolder::Imports(const StyleFolder* target) const {
  std::vector<const StyleFolder*> pending{this};
  std::vector<const StyleFolder*> seen;
  while (!pending.empty()) {
    const StyleFolder* folder = pending.back();
    pending.pop_back();
    if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
    seen.push_back(folder);
    for (const Child& child : folder->children_) {
      if (child.kind != kStyleFolderImport) continue;
      if (child.folder.get() == target) return true;
      pending.push_back(child.folder.get());
    }
  }
  return false;
}

// ---- rules ----

int StyleFolder::GetRuleCount() {
  // Loads the sheet on first use, so counting or fetching rules can throw when it cannot be read.
  StyleSheet* sheet = GetSheet();
  return sheet ? sheet->GetRuleCount() : 0;
}

Rule* StyleFolder::GetRuleAt(int index) {
  StyleSheet* sheet = GetSheet();
  return sheet && index >= 0 && index < sheet->GetRuleCount() ? sheet->GetRule(index) : nullptr;
}

bool StyleFolder::IndexOfRule(const Rule* rule, int& index) {
  StyleSheet* sheet = GetSheet();
  const int found = sheet ? sheet->GetRules().IndexOf(rule) : -1;
  if (found < 0) return false;
  // Written only on success; a failed search leaves the caller's value alone.
  index = found;
  return true;
}

Rule* StyleFolder::FindRule(const CString& selectorText) {
  // Backwards, because among rules of equal weight the last one wins in CSS. The whole selector
  // text has to match, not one selector of the list.
  for (int i = GetRuleCount() - 1; i >= 0; --i) {
    Rule* rule = GetRuleAt(i);
    if (!rule->GetSelectors()) continue;
    CString text;
    rule->GetSelectorText(text);
    if (text == selectorText) return rule;
  }
  return nullptr;
}

bool StyleFolder::FindRuleForSelector(const CString& selectorText, StyleFolder** folder, int* index, Rule** rule) {
  // Shared by the whole search, so that a sheet reached through several parents is looked at once.
  std::vector<const StyleFolder*> visited;
  return FindRuleForSelectorIn(selectorText, folder, index, rule, visited);
}

// Looks through this sheet's rules from the last to the first, then through its children in the
// same direction, depth first. Compares the first selector of each rule without regard to case.
// The output pointers may be null and are written only on success.
bool StyleFolder::FindRuleForSelectorIn(const CString& selectorText, StyleFolder** folder, int* index, Rule** rule,
                                        std::vector<const StyleFolder*>& visited) {
  if (std::find(visited.begin(), visited.end(), this) != visited.end()) return false;
  visited.push_back(this);
  // The root has no rules and an unloadable folder no sheet, so both go straight on to their
  // children.
  if (kind_ != kStyleFolderRoot && !unloadable_) {
    try {
      for (int i = GetRuleCount() - 1; i >= 0; --i) {
        Rule* candidate = GetRuleAt(i);
        if (!EqualsNoCase(FirstSelectorText(*candidate), selectorText)) continue;
        if (folder) *folder = this;
        if (index) *index = i;
        if (rule) *rule = candidate;
        return true;
      }
    } catch (const Exception&) {
      return false;  // a sheet that cannot be read defines nothing
    }
  }
  // After the sheet's own rules, because CSS ranks imported rules below those of the importing
  // sheet; last child first, since later sheets win.
  for (int i = GetChildCount() - 1; i >= 0; --i) {
    Child& child = children_[static_cast<std::size_t>(i)];
    // A page's own sheets are all its root has to search.
    if ((child.kind == kStyleFolderImport || kind_ == kStyleFolderRoot) &&
        child.folder->FindRuleForSelectorIn(selectorText, folder, index, rule, visited))
      return true;
  }
  return false;
}

// Finds a class rule that already says what list says, whatever the order: "top: 0; left: 0"
// matches "left: 0; top: 0". The excluded class is passed over even if it matches.
Rule* StyleFolder::FindClassRuleWithDeclarations(const DeclarationList& list, const CString* excludedClass) {
  for (int i = GetRuleCount() - 1; i >= 0; --i) {
    Rule* rule = GetRuleAt(i);
    CString name;
    if (!rule->GetClassName(name) || (excludedClass && name == *excludedClass)) continue;
    const DeclarationList* own = rule->GetDeclarations();
    // Without equal counts a rule with further declarations would match as well, since only the
    // members of list are looked up below.
    if (!own || own->GetCount() != list.GetCount()) continue;
    bool same = true;
    for (int d = 0; d < list.GetCount() && same; ++d) same = own->FindSameDeclaration(*list.GetDeclaration(d));
    if (same) return rule;
  }
  return nullptr;
}

// Called before the model is changed, so that a refused edit leaves the sheet as it was.
void StyleFolder::CheckWritable() const {
  if (IsProgramSheet()) throw Exception(Exception::kReadOnlySheet);
  if (unloadable_) throw Exception(Exception::kUnloadableAddress);
}

// Puts the rule together as text and lets the parser read it. Null when the parser fails or finds
// no selectors, so callers can count on GetSelectors.
std::unique_ptr<Rule> StyleFolder::ParseRuleText(const CString& selectorText, std::u16string_view declarations) {
  CString text = selectorText;
  text += u" {\n";
  text += CString(declarations);
  text += u"\n}\n";
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<Rule> rule;
  if (!StyleParser::ParseRule(stack, rule) || !rule || !rule->GetSelectors()) return nullptr;
  return rule;
}

Rule* StyleFolder::CreateRule(const CString& selectorText, const CString& declarationsText, const Rule* after) {
  std::unique_ptr<Rule> rule = ParseRuleText(selectorText, Trimmed(declarationsText.View()));
  return rule ? AddRule(std::move(rule), after) : nullptr;
}

// Takes over the rule and returns its place in the sheet as a pointer, or null when there is none
// to put it in. Only the model changes; the caller writes it back.
Rule* StyleFolder::AddRule(std::unique_ptr<Rule> rule, const Rule* after) {
  CheckWritable();
  StyleSheet* sheet = GetOrCreateSheet();
  // A page's root folder holds its sheets, no rules of its own.
  if (!sheet) return nullptr;
  // The topmost element above after tells whether it belongs to this sheet; one from elsewhere is
  // ignored and the new rule goes to the end.
  const StyleSheetElement* root = after;
  while (root && root->GetParent()) root = root->GetParent();
  if (after && root == sheet && after->GetParent()->GetKind() == StyleElementKind::kRuleArray) {
    // A rule of an @media block takes the new one into the same block.
    auto& rules = *static_cast<StyleSheetElementArray*>(after->GetParent());
    // Directly behind after: with after at 2 the new rule gets 3.
    const int index = rules.Insert(rules.IndexOf(after) + 1, std::move(rule));
    return index < 0 ? nullptr : static_cast<Rule*>(rules.GetAt(index));
  }
  const int index = sheet->GetRules().Append(std::move(rule));
  return index < 0 ? nullptr : sheet->GetRule(index);
}

// Adds a rule to the page's own styles and writes it into the page at once, making a STYLE element
// when no unlocked one exists. Returns the folder that took the rule.
StyleFolder* StyleFolder::AddPageRule(std::unique_ptr<Rule> rule, int opcode) {
  StyleFolder* style = nullptr;
  // No break, so the last unlocked embedded sheet is taken, whose rules win over earlier ones of
  // equal weight.
  for (const Child& child : children_)
    if (child.kind == kStyleFolderEmbedded && !child.folder->IsInLockedRegion()) style = child.folder.get();
  // Opened before a STYLE element is made, so that the new element and its text form one undoable
  // step, which is closed also when a throw leaves early.
  StyleEditScope edit(document_, opcode);
  if (!style) {
    ICorvelRunFactory* factory = document_ ? document_->GetRunFactory() : nullptr;
    Run* head = document_ && document_->GetRootRun() ? FindHead(document_->GetRootRun()) : nullptr;
    // A new element needs a page, a factory and an unlocked head; all are checked before anything
    // is created.
    if (kind_ != kStyleFolderRoot || !factory || !head || document_->IsRunLocked(head))
      throw Exception(Exception::kCannotGetOrCreateSheet);
    Run* element = factory->CreateElement(TAG_STYLE, nullptr, nullptr);
    if (!element) throw Exception(Exception::kCannotGetOrCreateSheet);
    element->SetAttribute(ATTR_TYPE, u"text/css", nullptr);
    // Last in the head, so that its rules win over the linked sheets'.
    head->AppendChild(element);
    auto embedded = std::make_shared<StyleFolder>(kStyleFolderEmbedded, CString());
    embedded->run_ = element;
    embedded->codePage_ = codePage_;
    style = GetChild(AddChild({embedded, kStyleFolderEmbedded, element, nullptr}));
  }
  if (!style->AddRule(std::move(rule))) return nullptr;
  style->WriteBack();
  return style;
}

// Climbs from the rule to its topmost element and compares that with this sheet, so rules inside
// an @media block count too. Retired rules are turned away before the climb.
bool StyleFolder::HoldsRule(const Rule* rule) {
  if (!rule || rule->IsRetired() || kind_ == kStyleFolderRoot) return false;
  const StyleSheetElement* root = rule;
  while (root->GetParent()) root = root->GetParent();
  return root == GetSheet();
}

bool StyleFolder::RemoveRule(const Rule* rule) {
  CheckWritable();
  // The test of the parent's kind is what permits the cast below.
  if (!HoldsRule(rule) || rule->GetParent()->GetKind() != StyleElementKind::kRuleArray) return false;
  // A rule of an @media block leaves the block.
  auto& rules = *static_cast<StyleSheetElementArray*>(rule->GetParent());
  return rules.RemoveAt(rules.IndexOf(rule));
}

// ---- auto-created classes ----

std::set<int> StyleFolder::UsedAutoClassNumbers(const CString& prefix) {
  // Collects each number n for which a class named prefix + n occurs in this sheet, in the
  // embedded sheets below it, or in what those import.
  std::set<int> used;
  std::vector<StyleFolder*> folders;
  if (kind_ != kStyleFolderRoot) {
    GetSheet();
    folders.push_back(this);
  }
  for (Child& child : children_) {
    if (child.kind != kStyleFolderEmbedded) continue;
    child.folder->GetSheet();
    folders.push_back(child.folder.get());
  }
  // A number an imported sheet uses, at any depth, is taken too: a new rule
  // of that name would override the imported one on the page.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // The list grows while it is walked, which is how imports of imports are reached; the search
    // in it keeps a sheet from entering twice and so ends the walk. The outer loop goes by index
    // because push_back may move the elements.
    for (Child& child : folders[i]->children_) {
      StyleFolder* imported = child.folder.get();
      if (child.kind != kStyleFolderImport || std::find(folders.begin(), folders.end(), imported) != folders.end())
        continue;
      try {
        imported->GetSheet();
      } catch (const Exception&) {
        continue;  // a sheet that cannot be read uses no names
      }
      folders.push_back(imported);
    }
  }
  std::vector<StyleSheet*> sheets;
  for (StyleFolder* folder : folders) {
    if (StyleSheet* sheet = folder->GetSheet()) sheets.push_back(sheet);
  }
  // ForEachRuleSelector hands a data pointer to a lambda without captures, so what the lambda
  // needs travels in this struct.
  struct Scan {
    std::set<int>* used;
    std::u16string_view prefix;
  } scan{&used, prefix.View()};
  for (StyleSheet* each : sheets) {
    each->ForEachRuleSelector(
        [](const SelectorList& selectors, void* data) {
          const Scan& scan = *static_cast<Scan*>(data);
          for (int s = 0; s < selectors.GetCount(); ++s) {
            CString name;
            bool isId = false;
            // An id of the same name does not use up a class number.
            if (!selectors.GetSelector(s)->GetSelectorName(name, isId) || isId) continue;
            const std::u16string_view text = name.View();
            // The bare prefix has no number, so the name must be longer.
            if (text.size() <= scan.prefix.size() || text.substr(0, scan.prefix.size()) != scan.prefix) continue;
            int number = 0;
            bool digits = true;
            for (char16_t c : text.substr(scan.prefix.size())) {
              // The bound stops the growth in time: at most 99999999 is multiplied, giving
              // 999999999, which fits an int. With prefix "auto", "auto12" gives 12, while
              // "auto1x" and longer numbers are ignored.
              digits = digits && c >= u'0' && c <= u'9' && number < 100000000;
              if (digits) number = number * 10 + (c - u'0');
            }
            if (digits) scan.used->insert(number);
          }
          return true;
        },
        &scan);
  }
  return used;
}

// Starts above the counter and skips numbers in use: with the counter at 3 and 4 and 5 taken the
// result is 6. The counter itself does not move, so asking twice gives the same number.
int StyleFolder::NextAutoClassNumber(const CString& prefix) {
  const std::set<int> used = UsedAutoClassNumbers(prefix);
  int number = autoClassCounter_ + 1;
  while (used.count(number)) ++number;
  return number;
}

// Only proposes a name. Nothing is reserved until MakeAutoClassRule adds a rule.
CString StyleFolder::GetNextClassName(const CString& prefix) {
  CString name = prefix;
  name.AppendFormat(u"%d", NextAutoClassNumber(prefix));
  return name;
}

Rule* StyleFolder::MakeAutoClassRule(const CString& prefix, const CString& declarationsText) {
  const int number = NextAutoClassNumber(prefix);
  CString selector(u".");
  selector += prefix;
  selector.AppendFormat(u"%d", number);
  Rule* rule = CreateRule(selector, declarationsText);
  // Moves only when the rule was made, so a failed attempt uses up no number.
  if (rule) autoClassCounter_ = number;
  return rule;
}

// Sets the floor below which ReclaimAutoClassNumbers does not go, so that only numbers taken after
// the mark can be given back.
void StyleFolder::MarkAutoClassCounter(const CString&) { markedAutoClassCounter_ = autoClassCounter_; }

void StyleFolder::ReclaimAutoClassNumbers(const CString& prefix) {
  // Steps down from the top and stops at the first number still in use or at the mark: mark 3,
  // counter 6 and number 4 in use leave the counter at 4.
  const std::set<int> used = UsedAutoClassNumbers(prefix);
  while (autoClassCounter_ > markedAutoClassCounter_ && !used.count(autoClassCounter_)) --autoClassCounter_;
}

// ---- declarations ----

bool StyleFolder::SetDeclaration(Rule*& rule, int selectorIndex, int propertyId, const CString& text) {
  // False stands for no change, whether the request was refused or there was nothing to do. On a
  // split, rule is set to the new rule, which the caller must use from then on.
  if (!HoldsRule(rule) || !rule->GetDeclarations() || !rule->GetSelectors()) return false;
  CheckWritable();
  DeclarationList& list = *rule->GetDeclarations();
  const Declaration* current = list.FindDeclaration(propertyId);
  // An empty text asks for removal, and here there is nothing to remove.
  if (text.IsEmpty() && !current) return false;
  if (current) {
    CString value;
    current->GetValueText(value);
    // The value is already there; answering false spares the caller a write-back.
    if (!text.IsEmpty() && value == text) return false;
  }
  SelectorList& selectors = *rule->GetSelectors();
  if (selectors.GetCount() > 1) {
    // The index matters only for a rule with several selectors, so it is checked only here.
    if (selectorIndex < 0 || selectorIndex >= selectors.GetCount()) return false;
    // The style gets a rule of its own, so that the rule's other selectors
    // keep their declarations.
    CString selectorText;
    selectors.GetSelector(selectorIndex)->Print(selectorText);
    CString declarations;
    rule->GetDeclarationsText(declarations);
    CString ruleText = selectorText;
    ruleText += u" {";
    ruleText += declarations;
    ruleText += u"}\n";
    // In "h1, h2 {color: red}" with index 1 and the text "blue", this rule becomes "h2 {color:
    // blue}" and the old one is left as "h1 {color: red}".
    StyleParser::UnderConstructionStack stack(ruleText);
    std::unique_ptr<Rule> split;
    if (!StyleParser::ParseRule(stack, split) || !split || !split->GetDeclarations()) return false;
    // The change is made on the separate copy, and the selector leaves the old rule only after the
    // copy is in the sheet, so a failure up to there keeps the old rule whole.
    if (!split->GetDeclarations()->SetPropertyText(propertyId, text)) return false;
    Rule* added = AddRule(std::move(split), rule);
    if (!added) return false;
    selectors.RemoveAt(selectorIndex);
    rule = added;
    return true;
  }
  return list.SetPropertyText(propertyId, text);
}

// ---- attaching ----

int StyleFolder::AttachSheet(const CString& typedAddress, int kind) {
  // Returns the child's index, in the page's folder for a link and in this one for an import, or
  // -1 for another kind or a sheet that cannot be read.
  if (kind != kStyleFolderImport && kind != kStyleFolderLink) return -1;
  // Written escaped, so that a blank, quote or bracket in it cannot end the
  // attribute or the url() early.
  const CString address = EscapedAddress(typedAddress);
  const CString path = ResolveAddress(address);
  // The same choice of key as in SharedFolderFor, so that the search compares like with like.
  const CString key = path.IsEmpty() ? address : path;
  const int existing = FindChildByURL(key);
  // Already attached in this way: nothing is written, and the place it has is returned.
  if (existing >= 0 && GetChildKind(existing) == kind) return existing;
  // What the new attachment needs is checked before the one of the other
  // kind goes, so that a failure loses neither.
  StyleFolder* page = GetPageFolder();
  IStyleDocument* document = page->document_;
  ICorvelRunFactory* factory = document ? document->GetRunFactory() : nullptr;
  Run* head = document && document->GetRootRun() ? FindHead(document->GetRootRun()) : nullptr;
  StyleSheet* sheet = nullptr;
  if (kind == kStyleFolderLink) {
    if (!factory || !head || document->IsRunLocked(head)) throw Exception(Exception::kCannotGetOrCreateSheet);
  } else {
    CheckWritable();
    if (IsInLockedRegion()) throw Exception(Exception::kLockedRegion);
    sheet = GetOrCreateSheet();
    if (!sheet) throw Exception(Exception::kCannotGetOrCreateSheet);
  }
  if (existing >= 0) DetachSheet(address, GetChildKind(existing));
  if (kind == kStyleFolderLink) {
    int index = -1;
    {
      StyleEditScope edit(document, kStyleEditAttachLink);
      Run* link = factory->CreateEmptyTag(TAG_LINK, nullptr, nullptr, document->IsXhtml());
      if (!link) throw Exception(Exception::kCannotGetOrCreateSheet);
      link->SetAttribute(ATTR_REL, u"stylesheet", nullptr);
      link->SetAttributeString(ATTR_HREF, address, nullptr);
      link->SetAttribute(ATTR_TYPE, u"text/css", nullptr);
      // First in the head, so that the page's own STYLE rules still win;
      // its folder goes after those of elements before the head.
      int before = 0;
      // Counts the folders whose elements come ahead of the head: with one STYLE there the new
      // folder gets place 1. Child order thus stays that of the page.
      ForEachRunInSubtree(document->GetRootRun(), [&](Run* run) {
        if (run == head) return false;
        if (page->FindChildForRun(run) >= 0) ++before;
        return true;
      });
      head->InsertFirstChild(link);
      // Still inside the inner block, whose end closes the edit before the styles are refreshed.
      index = page->AddChild({SharedFolderFor(path, address, codePage_), kStyleFolderLink, link, nullptr}, before);
    }
    RefreshDocumentStyles(*document);
    // The link stays attached even when its sheet cannot be read; -1 tells the caller so.
    return page->GetChild(index)->CanReadSheet() ? index : -1;
  }
  CString text(u"@import url(\"");
  text += address;
  text += u"\");\n";
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleImportRule> rule;
  if (!StyleParser::ParseImport(stack, rule) || !rule) throw Exception(Exception::kCannotGetOrCreateSheet);
  // Taken before the move below empties the pointer; the child entry needs it to find the rule
  // when the import is detached.
  const StyleImportRule* added = rule.get();
  if (sheet->GetImports().AppendImport(std::move(rule)) < 0) throw Exception(Exception::kCannotGetOrCreateSheet);
  const int index = AddChild({SharedFolderFor(path, address, codePage_), kStyleFolderImport, nullptr, added});
  // Writes the changed importing sheet to its STYLE element or file, as one edit of the page when
  // there is one.
  WriteBackToDocument(kStyleEditAttachImport);
  return GetChild(index)->CanReadSheet() ? index : -1;
}

bool StyleFolder::CanReadSheet() {
  // Tested by itself because GetSheet returns null for such a folder without throwing.
  if (unloadable_) return false;
  try {
    GetSheet();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool StyleFolder::DetachSheet(const CString& typedAddress, int kind) {
  const CString address = EscapedAddress(typedAddress);
  const CString path = ResolveAddress(address);
  // Links hang under the page's folder whichever folder is asked, imports under the sheet that
  // names them.
  StyleFolder* owner = kind == kStyleFolderLink ? GetPageFolder() : this;
  const int index = owner->FindChildByURL(path.IsEmpty() ? address : path);
  // A sheet attached in the other way is left alone.
  if (index < 0 || owner->GetChildKind(index) != kind) return false;
  return owner->DetachChild(index);
}

// An import is taken out of its sheet, which is then written; a link or STYLE element is taken out
// of the page and freed.
bool StyleFolder::DetachChild(int index) {
  if (index < 0 || index >= GetChildCount()) return false;
  // A copy, so that the folder stays alive until the method returns, though its entry is removed
  // before.
  Child child = children_[static_cast<std::size_t>(index)];
  if (child.kind == kStyleFolderImport) {
    CheckWritable();
    if (IsInLockedRegion()) throw Exception(Exception::kLockedRegion);
    StyleSheet* sheet = GetSheet();
    const int at = sheet ? sheet->GetImports().IndexOf(child.rule) : -1;
    if (at < 0 || !sheet->GetImports().RemoveAt(at)) return false;
    // Only after the rule has left the sheet, so that tree and sheet still agree when the removal
    // fails.
    RemoveChildAt(index);
    WriteBackToDocument(kStyleEditRemoveImport);
    return true;
  }
  IStyleDocument* document = document_;
  if (document && child.run) {
    // Lock and factory are checked before the edit opens, so a refusal leaves the element and its
    // folder in place.
    if (document->IsRunLocked(child.run)) throw Exception(Exception::kLockedRegion);
    ICorvelRunFactory* factory = document->GetRunFactory();
    if (!factory) throw Exception(Exception::kCannotGetOrCreateSheet);
    StyleEditScope edit(document, kStyleEditRemoveElement);
    child.run->Detach();
    factory->Free(child.run);
  }
  RemoveChildAt(index);
  if (document) RefreshDocumentStyles(*document);
  return true;
}

// ---- design-time and hidden sheets ----

void StyleFolder::SetDesignTimeNames(std::vector<CString> includes, std::vector<CString> excludes) {
  designIncludes_ = std::move(includes);
  designExcludes_ = std::move(excludes);
}

bool StyleFolder::IsDesignTimeInclude(const CString& path) const { return ContainsNoCase(designIncludes_, path); }
bool StyleFolder::IsDesignTimeExclude(const CString& path) const { return ContainsNoCase(designExcludes_, path); }

void StyleFolder::SetHidden(const CString& url, bool hidden) {
  // The old entry goes first, so a sheet hidden twice is listed once and one call shows it again.
  std::erase_if(hidden_, [&](const CString& item) { return EqualsNoCase(item, url); });
  if (hidden) hidden_.push_back(url);
}

bool StyleFolder::IsHidden(const CString& url) const { return ContainsNoCase(hidden_, url); }

// ---- write-back ----

bool StyleFolder::IsInLockedRegion() const {
  IStyleDocument* page = GetPageDocument();
  // Only an embedded sheet has an element in the page that could be locked; for sheet files the
  // answer is false.
  return kind_ == kStyleFolderEmbedded && run_ && page && page->IsRunLocked(run_);
}

void StyleFolder::WriteBack() {
  if (kind_ == kStyleFolderRoot) {
    for (Child& child : children_) {
      // The root writes only the embedded sheets that have been read. Linked files are not written
      // from here; each needs a WriteBack of its own.
      if (child.kind == kStyleFolderEmbedded && child.folder->loaded_) child.folder->WriteBack();
    }
    return;
  }
  CheckWritable();
  if (!loaded_ || !sheet_) return;  // nothing read, nothing changed
  if (kind_ == kStyleFolderEmbedded) {
    WriteEmbeddedSheetBack();
    return;
  }
  CString text;
  sheet_->Print(text);
  // Written in the encoding the file was read with.
  if (!WriteStyleSheetFile(url_, text, encoding_)) throw Exception(Exception::kCannotWrite);
}

void StyleFolder::WriteEmbeddedSheetBack() {
  // Fetched now, because once the folder is removed from its parent below it can no longer climb
  // to the page, which is still needed for the refresh.
  IStyleDocument* page = GetPageDocument();
  if (!run_ || !page) throw Exception(Exception::kCannotGetOrCreateSheet);
  if (IsInLockedRegion()) throw Exception(Exception::kLockedRegion);
  const std::u16string text = sheet_->PrintText();
  if (Trimmed(text).empty()) {
    // An empty sheet takes its STYLE element with it.
    ICorvelRunFactory* factory = page->GetRunFactory();
    if (!factory) throw Exception(Exception::kCannotGetOrCreateSheet);
    Run* style = run_;
    StyleFolder* owner = parent_;
    // The parent's entry may hold the last reference to this folder, and members are still used
    // after it has gone.
    std::shared_ptr<StyleFolder> keep = shared_from_this();
    if (owner) owner->RemoveFolderForRun(style);
    // Cleared before the element is freed, so that the folder does not keep a pointer to it.
    run_ = nullptr;
    style->Detach();
    factory->Free(style);
  } else {
    ReplaceStyleElementText(*page, *run_, text);
    // The element and the folder go on sharing one model.
    GetStyleRunRecord(*run_).KeepElementSheet(*run_, sheet_);
  }
  RefreshDocumentStyles(*page);
}

void StyleFolder::WriteBackToDocument(int opcode) {
  StyleEditScope edit(GetPageDocument(), opcode);
  WriteBack();
}

// Writes the changed styles in the range back to the page as one edit and returns how many sheets
// and inline styles were written. Sheets and elements are collected first, because writing an
// empty sheet removes its STYLE element, which must not happen during the walk.
int WriteStylesToMarkup(IStyleDocument& document, StyleFolder& root, const RunRange& range) {
  std::vector<StyleFolder*> folders;
  std::vector<Run*> inlineStyles;
  ForEachRunInRange(range, [&](Run* run) {
    if (run->tag == TAG_STYLE) {
      if (StyleFolder* folder = root.GetChild(root.FindChildForRun(run))) folders.push_back(folder);
    } else if (run->IsTagged() && FindStyleRunRecord(*run)) {
      inlineStyles.push_back(run);
    }
    return true;
  });
  int written = 0;
  StyleEditScope edit(&document, kStyleEditWriteStyles);
  for (StyleFolder* folder : folders) {
    // Skipped rather than written, since WriteBack would throw and leave the rest undone.
    if (folder->IsInLockedRegion()) continue;
    folder->WriteBack();
    ++written;
  }
  bool attributesChanged = false;
  for (Run* run : inlineStyles) {
    if (document.IsRunLocked(run)) continue;
    if (StyleRunRecord* record = FindStyleRunRecord(*run); record && record->WriteInlineDeclarations(*run)) {
      ++written;
      attributesChanged = true;
    }
  }
  // Embedded sheets refresh the page in their own write-back; for the attributes one refresh at
  // the end serves all.
  if (attributesChanged) RefreshDocumentStyles(document);
  return written;
}

void RefreshDocumentStyles(IStyleDocument& document) {
  // A page without a lookup table has no styles to invalidate.
  if (StyleLookupTable* table = document.GetStyleLookupTable()) table->InvalidateStyles();
}

// ---- messages ----

StyleFolderErrorMessage StyleFolderErrorReport(int code) {
  // Codes 0 to 14 have message ids in a row: code 3 gives 10883.
  if (code >= 0 && code <= 14) return {10880 + code, nullptr};
  if (code == 15) return {11240, nullptr};
  if (code == 16) return {11203, nullptr};
  // A text id of 0 says that the message goes by its key instead.
  if (code == StyleFolder::Exception::kCannotGetOrCreateSheet) return {0, u"css/cannotGetOrCreateSheet"};
  return {11260, nullptr};
}

CString FormatStyleFolderError(int code, const CString& displayName) {
  const StyleFolderErrorMessage message = StyleFolderErrorReport(code);
  CString text;
  // Only numbered messages take the sheet's name; the one found by key is used as it stands.
  if (message.textId) return FormatNumberedString(text, message.textId, displayName);
  return GetLocalizedString(text, message.key);
}

void ShowStyleFolderError(const StyleFolder::Exception& error, const CString& displayName) {
  AfxMessageBox(FormatStyleFolderError(error.GetCode(), displayName), MB_ICONEXCLAMATION, 0);
}
