/*
 * Turns one profile's markup into event values in the manager's sets. Read lends the text to
 * NextChar, from which the tokenizer draws its characters, and the tokenizer reports back through
 * StartTag, which picks the set in current_, and SetAttribute, which writes into it. The set
 * picked is a list's head, and that belongs to the profile being read only because AddProfile
 * prepends its sets before calling Read.
 */
#include "extensions-ui/behaviors/behavior_event_parser_context.h"

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "extensions-ui/behaviors/behavior_event_manager.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"

namespace {

EntityEncoder& BehaviorEventEntities() {
  static EntityEncoder encoder(nullptr, -1);
  return encoder;
}

CString EventFileText(std::u16string_view text) { return CString(text.data(), static_cast<int>(text.size())); }

}  // namespace

BehaviorEventParserContext::BehaviorEventParserContext(BehaviorEventManager& manager)
    : IHTMLParserContext(&BehaviorEventEntities()), manager_(manager) {}

void BehaviorEventParserContext::Read(const CString& markup) {
  buffer_ = &markup;
  position_ = 0;
  current_ = nullptr;
  inputAwaitsType_ = false;
  SetTextHandler(&BehaviorEventParserContext::NextChar, this);
  MarkupTokenizer tokenizer(this, 0);
  tokenizer.Run();
  // The markup belongs to the caller and NextChar uses buffer_ unchecked, so the handler is
  // detached before the pointer is cleared.
  SetTextHandler(nullptr, nullptr);
  buffer_ = nullptr;
  current_ = nullptr;
}

bool BehaviorEventParserContext::NextChar(void* owner, char16_t& ch) {
  auto* self = static_cast<BehaviorEventParserContext*>(owner);
  if (self->position_ >= self->buffer_->GetLength()) return false;
  ch = self->buffer_->GetAt(self->position_++);
  return true;
}

bool BehaviorEventParserContext::StartTag(std::u16string_view name) {
  const CORVEL_TAG_ID tagId = TagNameToId(EventFileText(name), false);
  // Set anew at each start tag, so an INPUT that never named a type stops waiting when the next
  // tag begins.
  inputAwaitsType_ = tagId == TAG_INPUT;
  // An INPUT's attributes before its type have no list to go to.
  current_ = inputAwaitsType_ ? nullptr : manager_.EventSetsForTag(tagId);
  return true;
}

bool BehaviorEventParserContext::SetAttribute(std::u16string_view name, std::u16string_view /*value*/,
                                              std::u16string_view /*sourceText*/, std::u16string_view rawValue,
                                              bool /*hasValue*/) {
  const CString attrName = EventFileText(name);
  if (inputAwaitsType_) {
    if (attrName.CompareNoCase(u"type") != 0) return true;
    current_ = manager_.EventSetsForInputType(EventFileText(rawValue));
    // From here on the INPUT's attributes are stored like any other tag's; the type itself is not
    // recorded as an event.
    inputAwaitsType_ = false;
    return true;
  }
  // Nothing is selected before the first start tag, and a manager without profiles returns null
  // lists.
  if (!current_) return true;
  const int attrId = AttrNameToIdAdding(attrName, false);
  current_->events.SetStringValue(attrId, EventFileText(rawValue));
  return true;
}
