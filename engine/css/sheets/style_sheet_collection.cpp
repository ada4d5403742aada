/*
 * Gathers the sheets that apply to a page into one list in cascade order and feeds them to the
 * rule index. Collect walks the document, AddElement turns a STYLE or LINK into a source, and
 * AddSheet follows its imports recursively and places the sheet behind them. Files come through
 * LoadFile, which prefers a sheet open for editing, then one parsed earlier whose stamp is
 * unchanged, and reads the file last. FillIndex uses the list as it stands, so Collect has to run
 * first and again after the page or its files change.
 */
#include "engine/css/sheets/style_sheet_collection.h"

#include <algorithm>

#include "engine/css/matching/style_media.h"
#include "engine/css/matching/style_rule_index.h"
#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_selector_match.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

// Null means that the element has no TYPE attribute, which counts as CSS just as a blank one does.
bool IsCssType(const char16_t* type) {
  if (!type) return true;
  std::u16string_view text(type);
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text.empty() || EqualsAsciiNoCase(text, u"text/css");
}

// REL names "stylesheet" and not "alternate".
bool IsStyleSheetLink(const char16_t* rel) {
  if (!rel) return false;
  bool sheet = false;
  bool alternate = false;
  // The callback returns true for each word so that the whole list is seen. "stylesheet alternate"
  // must be turned down although its first word fits.
  ForEachClassName(rel, [&](std::u16string_view word) {
    sheet = sheet || EqualsAsciiNoCase(word, u"stylesheet");
    alternate = alternate || EqualsAsciiNoCase(word, u"alternate");
    return true;
  });
  return sheet && !alternate;
}

DocumentStyleSheets::DocumentStyleSheets() = default;
DocumentStyleSheets::~DocumentStyleSheets() = default;

// Starts from an empty list each time and keeps only the file cache from the run before. Sheets
// whose media do not match are listed too, marked as not applying.
void DocumentStyleSheets::Collect(IStyleDocument& document, const MediaContext& media) {
  sources_.clear();
  importStack_.clear();
  readThisTime_.clear();
  hasSheets_ = false;
  hasInlineStyles_ = false;
  NestedWalkModeScope mode(1);
  ForEachRunInSubtree(document.GetRootRun(), [&](Run* run) {
    if (run->IsTagged()) {
      if (run->tag == TAG_STYLE || run->tag == TAG_LINK) {
        AddElement(document, *run, media);
      } else if (!hasInlineStyles_ && run->GetAttribute(ATTR_STYLE, nullptr, false)) {
        // One such element is enough, so the attribute is no longer looked up on the elements
        // after it.
        hasInlineStyles_ = true;
      }
    }
    return true;
  });
  // Files no longer used are forgotten.
  files_ = std::move(readThisTime_);
  readThisTime_.clear();
}

void DocumentStyleSheets::AddElement(IStyleDocument& document, Run& run, const MediaContext& media) {
  const bool mediaMatches = MediaTextMatches(run.GetAttribute(ATTR_MEDIA, u"", false), media);
  StyleSheetSource source{};
  source.run = RunUniqueKey::Of(&run);
  source.parent = -1;
  source.applies = mediaMatches;
  if (run.tag == TAG_STYLE) {
    if (!IsCssType(run.GetAttribute(ATTR_TYPE, nullptr, false))) return;
    source.kind = kEmbeddedStyleSheet;
    source.sheet = GetStyleElementSheetShared(run);
    // An embedded sheet has no path of its own, so its imports are resolved against the page's
    // path.
    AddSheet(document, std::move(source), document.GetDocumentPath(), media, 0);
    return;
  }
  if (!IsStyleSheetLink(run.GetAttribute(ATTR_REL, nullptr, false)) ||
      !IsCssType(run.GetAttribute(ATTR_TYPE, nullptr, false)))
    return;
  source.kind = kLinkedStyleSheet;
  source.path = ResolveStyleSheetPath(document.GetDocumentPath(), CString(run.GetAttribute(ATTR_HREF, u"", false)),
                                      document.GetSiteRootFolder());
  source.sheet = LoadFile(document, source.path);
  // Copied because the source, path included, is moved away in the same call that needs the path.
  const CString basePath = source.path;
  AddSheet(document, std::move(source), basePath, media, 0);
}

// The parent index of the source is set by the caller. Entries below this sheet's position are not
// touched, so recursive calls can work on the end of the list.
void DocumentStyleSheets::AddSheet(IStyleDocument& document, StyleSheetSource source, const CString& basePath,
                                   const MediaContext& media, int depth) {
  // Kept aside, like the flag below, since the source is moved into the list before the imports
  // are added.
  const std::shared_ptr<StyleSheet> sheet = source.sheet;
  const bool applies = source.applies;
  if (sheet) hasSheets_ = true;
  // Imports come first in the cascade; the importing sheet's own entry is
  // placed after them.
  const std::u16string key = ToAsciiLower(source.path.View());
  // An embedded sheet is not put on the stack: no import can lead back to it by path.
  const bool fromFile = !source.path.IsEmpty();
  if (fromFile) importStack_.push_back(key);
  std::vector<StyleSheetSource> imports;
  // The page's own sheets have depth 0. A sheet at depth 16 is still listed, but its imports are
  // not looked at.
  if (sheet && depth < kMaxImportDepth) {
    for (int i = 0; i < sheet->GetImportCount(); ++i) {
      const StyleImportRule& rule = *sheet->GetImport(i);
      CString url;
      CString before;
      CString after;
      rule.GetURLParts(url, before, after);
      StyleSheetSource imported{};
      imported.kind = kImportedStyleSheet;
      imported.path = ResolveStyleSheetPath(basePath, url, document.GetSiteRootFolder());
      // An import applies only if its importer does, so a print-only LINK switches off everything
      // below it on screen.
      imported.applies = applies && (!rule.GetMediaList() || rule.GetMediaList()->Matches(media));
      const std::u16string importKey = ToAsciiLower(imported.path.View());
      // Only files on the current chain are skipped. The same file imported from two separate
      // branches is listed twice, as its place in the cascade matters.
      if (std::find(importStack_.begin(), importStack_.end(), importKey) != importStack_.end()) continue;
      imported.sheet = LoadFile(document, imported.path);
      imports.push_back(std::move(imported));
    }
  }
  const int self = static_cast<int>(sources_.size());
  // Entered ahead of its imports for now, so that they have an index to name as their parent.
  sources_.push_back(std::move(source));
  for (StyleSheetSource& imported : imports) {
    imported.parent = self;
    const CString importPath = imported.path;
    AddSheet(document, std::move(imported), importPath, media, depth + 1);
  }
  // Move the importing sheet behind everything it imported.
  std::rotate(sources_.begin() + self, sources_.begin() + self + 1, sources_.end());
  const int moved = static_cast<int>(sources_.size()) - 1;
  for (int i = self; i < moved; ++i) {
    StyleSheetSource& entry = sources_[static_cast<std::size_t>(i)];
    if (entry.parent == self) {
      entry.parent = moved;
    } else if (entry.parent > self) {
      --entry.parent;
    }
  }
  if (fromFile) importStack_.pop_back();
}

// Returns null when there is no path or the file cannot be read. The key ignores ASCII case, and a
// file used several times in one run shares a single parsed sheet.
std::shared_ptr<StyleSheet> DocumentStyleSheets::LoadFile(IStyleDocument& document, const CString& path) {
  if (path.IsEmpty()) return nullptr;
  const std::u16string key = ToAsciiLower(path.View());
  if (auto read = readThisTime_.find(key); read != readThisTime_.end()) return read->second.sheet;
  // A sheet open in a style folder is the one edits go to: the page shows
  // it as edited, before it is written back.
  if (std::shared_ptr<StyleFolder> folder = StyleFolder::FindSharedFolder(path)) {
    if (std::shared_ptr<StyleSheet> sheet = folder->GetSharedSheet()) {
      // Stored with a blank stamp, since the sheet may hold edits that the file on disk does not
      // have yet.
      readThisTime_.emplace(key, CachedFile{StyleSheetStamp(), sheet});
      return sheet;
    }
  }
  StyleSheetStamp stamp;
  if (!document.GetStyleSheetStamp(path, stamp)) return nullptr;
  // The entry is carried over into this run's map. Otherwise Collect would drop it at the end and
  // the file would be parsed again next time.
  if (auto cached = files_.find(key);
      cached != files_.end() && !StyleSheetStamp::Differs(cached->second.stamp, stamp)) {
    readThisTime_.emplace(key, cached->second);
    return cached->second.sheet;
  }
  CString text;
  if (!document.ReadStyleSheet(path, text)) return nullptr;
  StyleParser::UnderConstructionStack stack(text);
  std::unique_ptr<StyleSheet> parsed;
  StyleParser::ParseStyleSheet(stack, parsed);
  std::shared_ptr<StyleSheet> sheet = std::move(parsed);
  if (sheet) readThisTime_.emplace(key, CachedFile{stamp, sheet});
  return sheet;
}

void DocumentStyleSheets::FillIndex(StyleRuleIndex& index, const MediaContext& media) const {
  for (const StyleSheetSource& source : sources_) {
    if (source.applies && source.sheet) index.AddSheet(source.sheet, media);
  }
}
