/*
 * Parses the style source a run carries when it is asked for, and parses again when the text
 * differs from the one kept with the last parse. The free functions find or attach a run's record
 * and then ask it; the record has a single parse slot, filled from the STYLE attribute or from a
 * STYLE element's content depending on the run's tag. Edits travel back through
 * WriteInlineDeclarations, and KeepElementSheet puts an already built sheet in the slot. The
 * computed style sits beside the parse under its own key, so replacing one leaves the other alone.
 */
#include "engine/css/matching/style_run_data.h"

#include <typeinfo>

#include "engine/css/matching/attribute_presence.h"
#include "engine/css/parsing/style_parser.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

// The getters return references, so their null answers need objects that outlive the call.
const std::shared_ptr<DeclarationList> kNoDeclarations;
const std::shared_ptr<StyleSheet> kNoSheet;

}  // namespace

StyleRunRecord::StyleRunRecord() = default;
StyleRunRecord::~StyleRunRecord() = default;

// The reference is to the record's own pointer and is good until the slot is replaced or reset; a
// caller that keeps the list should copy the pointer.
const std::shared_ptr<DeclarationList>& StyleRunRecord::GetInlineDeclarations(const Run& run) {
  if (run.tag == TAG_STYLE || run.tag == TAG_LINK || !run.IsTagged()) return kNoDeclarations;
  const char16_t* text = run.GetAttribute(ATTR_STYLE, nullptr, false);
  if (!text) {
    parsed_.reset();
    return kNoDeclarations;
  }
  // Compares characters, not addresses. Edits made to the list survive while the attribute's text
  // stays the same, and a text that gave no list is remembered too, so it is not parsed at every
  // call.
  if (!parsed_ || parsed_->text != text) {
    auto parsed = std::make_unique<ParsedSource>();
    parsed->text = text;
    StyleParser::UnderConstructionStack stack(parsed->text);
    std::unique_ptr<DeclarationList> list;
    StyleParser::ParseDeclarationList(stack, list);
    parsed->declarations = std::move(list);
    parsed_ = std::move(parsed);
  }
  return parsed_->declarations;
}

bool StyleRunRecord::WriteInlineDeclarations(Run& run) {
  if (!parsed_ || !parsed_->declarations || run.tag == TAG_STYLE || run.tag == TAG_LINK || !run.IsTagged()) {
    return false;
  }
  const char16_t* text = run.GetAttribute(ATTR_STYLE, nullptr, false);
  // A list parsed from another text is no longer this run's.
  if (!text || parsed_->text != text) return false;
  std::u16string printed = parsed_->declarations->PrintText();
  // Text decides, not an edit flag: a list that prints differently from its source is written even
  // when no value changed.
  if (printed == parsed_->text) return false;
  std::size_t solid = 0;
  while (solid < printed.size() && IsStyleWhitespace(printed[solid])) ++solid;
  if (solid == printed.size()) {
    run.RemoveAttribute(ATTR_STYLE);
    parsed_.reset();
    return true;
  }
  // The kept text must follow the attribute. Otherwise the next GetInlineDeclarations would find a
  // difference, parse again and part the run from the list its callers are editing.
  run.SetAttributeString(ATTR_STYLE, CString(printed), nullptr);
  // The model read from the attribute stays the run's.
  parsed_->text = std::move(printed);
  return true;
}

const std::shared_ptr<StyleSheet>& StyleRunRecord::GetElementSheet(const Run& run) {
  if (run.tag != TAG_STYLE || !run.IsTagged()) return kNoSheet;
  // The text is gathered at every call, since comparing it is how a change in the children is
  // noticed.
  std::u16string text = GetStyleElementText(run);
  if (!parsed_ || parsed_->text != text) {
    auto parsed = std::make_unique<ParsedSource>();
    parsed->text = std::move(text);
    StyleParser::UnderConstructionStack stack(parsed->text);
    std::unique_ptr<StyleSheet> sheet;
    StyleParser::ParseStyleSheet(stack, sheet);
    parsed->sheet = std::move(sheet);
    parsed_ = std::move(parsed);
  }
  return parsed_->sheet;
}

bool StyleRunRecord::KeepElementSheet(const Run& run, std::shared_ptr<StyleSheet> sheet) {
  if (run.tag != TAG_STYLE || !run.IsTagged() || !sheet) return false;
  std::u16string text = GetStyleElementText(run);
  // The sheet is stored under the element's own text, and GetElementSheet will return it without
  // parsing; a sheet that printed otherwise would stand for content it does not have.
  if (sheet->PrintText() != text) return false;
  auto parsed = std::make_unique<ParsedSource>();
  parsed->text = std::move(text);
  parsed->sheet = std::move(sheet);
  parsed_ = std::move(parsed);
  return true;
}

StyleSet* StyleRunRecord::GetCachedStyle(std::uint64_t tableId, std::uint64_t generation) const {
  return tableId_ == tableId && generation_ == generation ? computed_.Get() : nullptr;
}

void StyleRunRecord::SetCachedStyle(StyleSet* set, const StyleAncestorFilter& names, std::uint64_t tableId,
                                    std::uint64_t generation) {
  computed_ = SmartPointer<StyleSet>(set);
  names_ = names;
  tableId_ = tableId;
  generation_ = generation;
}

StyleRunRecord* FindStyleRunRecord(const Run& run) {
  StyleRunData* data = run.GetStyleData();
  // The record's class is final: its exact type answers what a cast would
  // find, without the cast's walk.
  return data && typeid(*data) == typeid(StyleRunRecord) ? static_cast<StyleRunRecord*>(data) : nullptr;
}

StyleRunRecord& GetStyleRunRecord(Run& run) {
  if (StyleRunRecord* record = FindStyleRunRecord(run)) return *record;
  auto* record = new StyleRunRecord();
  run.SetStyleData(record);
  return *record;
}

std::shared_ptr<DeclarationList> GetInlineStyleDeclarationsShared(Run& run) {
  if (!run.IsTagged() || run.tag == TAG_STYLE || run.tag == TAG_LINK) return nullptr;
  StyleRunRecord* record = FindStyleRunRecord(run);
  // A run with neither record nor attribute is answered without attaching a record. An existing
  // record is asked even when the attribute is gone, which lets it drop its old parse.
  if (!record && !(MayHaveAttribute(run, ATTR_STYLE) && run.GetAttribute(ATTR_STYLE, nullptr, false))) return nullptr;
  return GetStyleRunRecord(run).GetInlineDeclarations(run);
}

DeclarationList* GetInlineStyleDeclarations(Run* run) {
  // The temporary shared pointer ends here, so the raw pointer lives as long as the record or
  // another holder keeps the list.
  return run ? GetInlineStyleDeclarationsShared(*run).get() : nullptr;
}

std::shared_ptr<StyleSheet> GetStyleElementSheetShared(Run& run) {
  if (run.tag != TAG_STYLE || !run.IsTagged()) return nullptr;
  return GetStyleRunRecord(run).GetElementSheet(run);
}

StyleSheet* GetStyleElementSheet(Run* run) { return run ? GetStyleElementSheetShared(*run).get() : nullptr; }

std::u16string GetStyleElementText(const Run& run) {
  std::u16string text;
  for (const Run* child = run.FirstChildRaw(); child; child = child->NextRaw()) {
    if (child->IsText()) {
      const TextRun* textRun = child->AsText();
      if (textRun->text) text.append(textRun->text, static_cast<std::size_t>(textRun->length));
    } else if (child->kind == RUN_DIRECTIVE && child->tag == 0) {
      text += u"<!";
      text += child->AsDirective()->markup.View();
      text += u">";
    }
  }
  return text;
}
