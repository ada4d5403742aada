// The style sheets of a page in cascade order: each STYLE element's sheet
// and each LINKed sheet, every one after the sheets it @imports. Linked and
// imported files are found through the file system relative to the file
// that names them; a file that cannot be read is skipped, an import of a
// sheet that is already being imported is not followed, and unchanged files
// are not read again.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/css/rules/media_query.h"
#include "engine/css/sheets/style_sheet_file.h"
#include "engine/model/runs/run.h"

class IStyleDocument;
class StyleRuleIndex;
class StyleSheet;

enum StyleSheetKind : int {
  kEmbeddedStyleSheet = 1,  // a STYLE element
  kImportedStyleSheet = 2,  // an @import rule
  kLinkedStyleSheet = 3,    // a LINK element
};

struct StyleSheetSource {
  int kind;
  RunUniqueKey run;                   // the STYLE or LINK element (none for imports)
  CString path;                       // the file of a linked or imported sheet
  std::shared_ptr<StyleSheet> sheet;  // null when the file could not be read
  int parent;                         // the importing sheet's index, -1 for the page's own
  bool applies;                       // its media (and its importers') match the media type
};

// A STYLE's or LINK's TYPE that names CSS (none, blank or "text/css").
bool IsCssType(const char16_t* type);
// A LINK's REL that names "stylesheet" and not "alternate".
bool IsStyleSheetLink(const char16_t* rel);

class DocumentStyleSheets {
 public:
  DocumentStyleSheets();
  ~DocumentStyleSheets();
  DocumentStyleSheets(const DocumentStyleSheets&) = delete;
  DocumentStyleSheets& operator=(const DocumentStyleSheets&) = delete;

  // Finds the page's sheets again.
  void Collect(IStyleDocument& document, const MediaContext& media);

  const std::vector<StyleSheetSource>& GetSources() const { return sources_; }
  // A sheet was found (even an empty one) or an element has a STYLE
  // attribute.
  bool HasStyles() const { return hasSheets_ || hasInlineStyles_; }
  // An element gained a STYLE attribute since the sheets were found.
  void NoteInlineStyle() { hasInlineStyles_ = true; }
  // Adds the applying sheets to an index, in cascade order.
  void FillIndex(StyleRuleIndex& index, const MediaContext& media) const;

  // Imports are followed this deep at most.
  static constexpr int kMaxImportDepth = 16;

 private:
  struct CachedFile {
    StyleSheetStamp stamp;
    std::shared_ptr<StyleSheet> sheet;
  };

  void AddElement(IStyleDocument& document, Run& run, const MediaContext& media);
  // Adds a sheet after the sheets it imports; the file path stack stops
  // cycles.
  void AddSheet(IStyleDocument& document, StyleSheetSource source, const CString& basePath, const MediaContext& media,
                int depth);
  std::shared_ptr<StyleSheet> LoadFile(IStyleDocument& document, const CString& path);

  std::vector<StyleSheetSource> sources_;
  std::vector<std::u16string> importStack_;
  std::unordered_map<std::u16string, CachedFile> files_;
  std::unordered_map<std::u16string, CachedFile> readThisTime_;
  bool hasSheets_ = false;
  bool hasInlineStyles_ = false;
};
