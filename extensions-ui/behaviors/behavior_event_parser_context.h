// Reads one event profile's markup into the event manager: each start tag
// selects its tag's list (INPUT waits for its "type"), and each attribute
// goes, with its value as written, into the set of the profile being read.
// Nesting, text and end tags mean nothing in these files.
#pragma once

#include "foundation/markup_lexing/parser_context.h"
#include "platform/base/strings/cstring.h"

class BehaviorEventManager;
struct EventSet;

class BehaviorEventParserContext : public IHTMLParserContext {
 public:
  explicit BehaviorEventParserContext(BehaviorEventManager& manager);

  // Runs the markup tokenizer over the text.
  void Read(const CString& markup);

  bool StartTag(std::u16string_view name) override;
  // Refuses anything but "type" while an INPUT waits for its type.
  bool SetAttribute(std::u16string_view name, std::u16string_view value, std::u16string_view sourceText,
                    std::u16string_view rawValue, bool hasValue) override;

 private:
  static bool NextChar(void* owner, char16_t& ch);

  BehaviorEventManager& manager_;
  EventSet* current_ = nullptr;
  const CString* buffer_ = nullptr;
  int position_ = 0;
  bool inputAwaitsType_ = false;
};
