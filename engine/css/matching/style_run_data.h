// The style layer's data on a run: the parsed STYLE attribute, a STYLE
// element's sheet and the run's cached computed style. Each parse is kept
// with the text it came from and made again when that text changes; sets
// and sheets handed out stay readable after their run replaced them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/css/matching/style_ancestor_filter.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/tokens/style_storage_pool.h"
#include "engine/model/runs/run_data.h"

class StyleSheet;
struct Run;

class StyleRunRecord final : public StyleRunData {
 public:
  // Nearly every element styled keeps one.
  static void* operator new(std::size_t bytes) { return style_storage::Allocate(bytes); }
  static void operator delete(void* record, std::size_t bytes) { style_storage::Release(record, bytes); }

  StyleRunRecord();
  ~StyleRunRecord() override;

  // The run's STYLE attribute parsed (null without one, when it holds no
  // valid declaration, and for STYLE and LINK elements).
  const std::shared_ptr<DeclarationList>& GetInlineDeclarations(const Run& run);
  // Writes the parsed STYLE attribute, edited through its model, back into
  // the attribute (removed when no text is left); false when the attribute
  // already says what the model does.
  bool WriteInlineDeclarations(Run& run);
  // A STYLE element's content parsed (null for other runs).
  const std::shared_ptr<StyleSheet>& GetElementSheet(const Run& run);
  // Takes sheet as the parse of the STYLE element's content when it prints
  // as that content (a style folder wrote it there); false otherwise.
  bool KeepElementSheet(const Run& run, std::shared_ptr<StyleSheet> sheet);

  // The computed style kept for the table whose id and generation are given;
  // null when it was computed for another, or the record is to be refreshed.
  StyleSet* GetCachedStyle(std::uint64_t tableId, std::uint64_t generation) const;
  // With the names of the run and its ancestors, which its children match
  // their selectors against.
  void SetCachedStyle(StyleSet* set, const StyleAncestorFilter& names, std::uint64_t tableId, std::uint64_t generation);
  const StyleAncestorFilter& GetCachedNames() const { return names_; }

  // The run's style must be computed again at its next use. (The parses
  // follow their texts by themselves: an edit made through the parsed model
  // stays until the text changes.)
  void MarkForRefresh() { computed_.Release(); }
  // A STYLE attribute or a STYLE element's content has been parsed into it
  // (the cached computed style alone does not count).
  bool HoldsStyleSource() const { return parsed_ && (parsed_->declarations || parsed_->sheet); }

 private:
  // A run has a STYLE attribute or is a STYLE element, never both; most runs
  // have neither and need no parse.
  struct ParsedSource {
    std::u16string text;
    std::shared_ptr<DeclarationList> declarations;
    std::shared_ptr<StyleSheet> sheet;
  };

  std::unique_ptr<ParsedSource> parsed_;
  SmartPointer<StyleSet> computed_;
  StyleAncestorFilter names_;
  std::uint64_t tableId_ = 0;
  std::uint64_t generation_ = 0;
};

// The record of a run, or null (also when another layer's data is there).
StyleRunRecord* FindStyleRunRecord(const Run& run);
// The record of a run, attached when missing.
StyleRunRecord& GetStyleRunRecord(Run& run);

// The parsed STYLE attribute of a run, or null (always for STYLE and LINK).
DeclarationList* GetInlineStyleDeclarations(Run* run);
inline DeclarationList* GetInlineDeclarations(Run* run) { return GetInlineStyleDeclarations(run); }
inline DeclarationList* GetRunDeclarationList(Run* run) { return GetInlineStyleDeclarations(run); }
std::shared_ptr<DeclarationList> GetInlineStyleDeclarationsShared(Run& run);

// The parsed sheet of a STYLE element run, or null.
StyleSheet* GetStyleElementSheet(Run* run);
inline StyleSheet* GetRunStyleSheet(Run* run) { return GetStyleElementSheet(run); }
std::shared_ptr<StyleSheet> GetStyleElementSheetShared(Run& run);

// The text of a STYLE element: its text runs, and comments written back as
// "<!" + text + ">".
std::u16string GetStyleElementText(const Run& run);
