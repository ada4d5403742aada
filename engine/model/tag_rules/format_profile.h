// IHTMLFormatProfile: the source-format settings that the markup writer and
// the source reformatter read (tag and attribute case, line breaks,
// indentation, wrapping), and the format rules of runs and tag texts.
#pragma once

#include "engine/model/tag_rules/tag_format.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

class DocTypeInfo;
struct Run;

// Bits of the flags word (operation 1).
constexpr DWORD kSourceFormatIndentOff = 0x1;
constexpr DWORD kSourceFormatTagsUpper = 0x2;
constexpr DWORD kSourceFormatForceTagCase = 0x4;
constexpr DWORD kSourceFormatAttrsUpper = 0x8;
constexpr DWORD kSourceFormatForceAttrCase = 0x10;

// A format rule word: the line breaks the reformatter puts around and inside
// a tag (four 4-bit counts) and what it may do with the content.
constexpr DWORD kFormatRuleInline = 0x1;                // no line breaks of its own
constexpr DWORD kFormatRuleKeepsWhitespace = 0x100000;  // content never reformatted
constexpr DWORD kFormatRuleEmpty = 0x200000;            // no content
constexpr DWORD kFormatRuleDefault = 0x1000000;         // nothing defines a rule
// The rule of a text without one of its own.
constexpr DWORD kFormatRuleNone = kFormatRuleDefault | kFormatRuleInline;

DWORD MakeFormatRule(const TagFormat& format);
int RuleNewlinesBeforeTag(DWORD rule);
int RuleNewlinesAfterTag(DWORD rule);
int RuleNewlinesBeforeContents(DWORD rule);
int RuleNewlinesAfterContents(DWORD rule);

class IHTMLFormatProfile {
 public:
  virtual ~IHTMLFormatProfile() = default;

  // Operations 1 to 6: one setting each through the out pointer.
  virtual HRESULT GetFormatFlags(DWORD* flags) = 0;
  virtual HRESULT GetIndentSize(int* size) = 0;
  virtual HRESULT GetTabSize(int* size) = 0;
  virtual HRESULT GetUseTabs(BOOL* useTabs) = 0;
  // 0 when lines are not wrapped.
  virtual HRESULT GetWrapColumn(int* column) = 0;
  // The configured line-break code: 10, 13 or 3338 (CR LF).
  virtual HRESULT GetLineBreakType(int* type) = 0;

  // Operation 10: the rule of an element or empty tag (kFormatRuleNone for
  // other runs).
  virtual HRESULT GetRunFormatRule(const Run* run, DWORD* rule) = 0;
  // Operation 14: the rule of a tag text ("<TABLE", "<!DOCTYPE ...", "<?xml
  // ..."); kFormatRuleNone when the text has none.
  virtual HRESULT GetTagTextFormatRule(const DocTypeInfo* docType, const char16_t* tagText, DWORD* rule) = 0;

  // The override when one is set, else the configured type. All return 0.
  virtual HRESULT GetLineBreakMode(int* mode) = 0;
  virtual HRESULT SetLineBreakOverride(int mode) = 0;
  virtual HRESULT ClearLineBreakOverride() = 0;
};
