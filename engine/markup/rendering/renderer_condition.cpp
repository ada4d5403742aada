/*
 * Tests one condition of an external renderer against a run and collects the parameter values for
 * its template. Evaluate clears the old parameters, has Subject turn the run into a string (a tag
 * name, an attribute value or written markup) and matches the pattern as a regular expression or
 * as plain text. Regular expressions go through the script engine's service slots; the compiled
 * one is created on first use and owned by the condition.
 */
#include "engine/markup/rendering/renderer_condition.h"

#include <utility>

#include "engine/markup/rendering/render_services.h"
#include "engine/markup/writer/markup_writer.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"

// Passed as the default value when reading an attribute, so that a missing attribute can be told
// from one that is present but empty.
const char16_t kAttributeNotPresent[] = u"QV_DefaultAttrNotPresent";

namespace {

// Folds only the letters A to Z; other characters must match exactly.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

// Counts matches that do not overlap, because the position jumps past each hit: "aa" is found
// twice in "aAaa" but once in "aaa". An empty word counts as 0.
int CountOccurrencesNoCase(const CString& text, const CString& word) {
  const std::u16string_view haystack = text.View();
  const std::u16string_view needle = word.View();
  if (needle.empty() || needle.size() > haystack.size()) return 0;
  int count = 0;
  for (size_t at = 0; at + needle.size() <= haystack.size();) {
    size_t i = 0;
    while (i < needle.size() && Folded(haystack[at + i]) == Folded(needle[i])) ++i;
    if (i == needle.size()) {
      ++count;
      at += needle.size();
    } else {
      ++at;
    }
  }
  return count;
}

RendererCondition::RendererCondition(int type, CString attributeName, CString pattern,
                                     std::vector<CString> parameterNames, bool optional, int writerOptions)
    : type_(type),
      attributeName_(std::move(attributeName)),
      pattern_(std::move(pattern)),
      parameterNames_(std::move(parameterNames)),
      optional_(optional),
      writerOptions_(writerOptions) {
  const std::u16string_view text = pattern_.View();
  // The last slash closes the expression, so slashes inside it are allowed. "/td/gi" gives close
  // 3, expression "td" and both flags, while "/td/x" has an unknown flag and stays plain text,
  // slashes included.
  const size_t close = text.rfind(u'/');
  if (text.size() < 2 || text.front() != u'/' || close == 0) return;
  const std::u16string_view flags = text.substr(close + 1);
  for (char16_t flag : flags) {
    if (flag != u'g' && flag != u'i') return;
  }
  isRegExp_ = true;
  expression_ = CString(text.substr(1, close - 1));
  global_ = flags.find(u'g') != std::u16string_view::npos;
  ignoreCase_ = flags.find(u'i') != std::u16string_view::npos;
}

// The compiled expression changes hands and the source is left with null, so only one of the two
// destructors frees it.
RendererCondition::RendererCondition(RendererCondition&& other) noexcept
    : type_(other.type_),
      attributeName_(std::move(other.attributeName_)),
      pattern_(std::move(other.pattern_)),
      parameterNames_(std::move(other.parameterNames_)),
      optional_(other.optional_),
      writerOptions_(other.writerOptions_),
      parameters_(std::move(other.parameters_)),
      isRegExp_(other.isRegExp_),
      expression_(std::move(other.expression_)),
      global_(other.global_),
      ignoreCase_(other.ignoreCase_),
      regExp_(std::exchange(other.regExp_, nullptr)) {}

RendererCondition::~RendererCondition() {
  if (regExp_ && GetRenderServices().freeRegExp) GetRenderServices().freeRegExp(regExp_);
}

void RendererCondition::Store(size_t index, const CString& value) {
  // Values beyond the named parameters are ignored.
  if (index < parameterNames_.size()) parameters_[std::u16string(parameterNames_[index].View())] = value;
}

// False means there is nothing to match. Content of a run that is not a container still returns
// true, with an empty subject.
bool RendererCondition::Subject(Run* run, CString& subject) const {
  if (type_ == kConditionTagName) {
    const char16_t* name = TagIdToName(run->tag);
    subject = name ? name : u"";
    return true;
  }
  if (type_ == kConditionAttribute) {
    subject = run->GetAttributeByName(attributeName_, kAttributeNotPresent);
    return subject != kAttributeNotPresent;
  }
  MarkupWriteSettings settings;
  settings.options = writerOptions_;
  MarkupWriter writer(settings);
  switch (type_) {
    case kConditionStartTag: writer.WriteStartTag(run); break;
    case kConditionEndTag: writer.WriteEndTag(run); break;
    case kConditionContent:
      if (run->IsContainer()) {
        RunRange inside;
        inside.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
        writer.WriteRange(inside);
      }
      break;
    case kConditionElement: writer.WriteRun(run); break;
    default: return false;
  }
  writer.Finish();
  subject = CString(std::u16string_view(writer.Text()));
  return true;
}

bool RendererCondition::MatchRegExp(const CString& subject) {
  const RenderServices& services = GetRenderServices();
  if (!services.execRegExp) return false;
  if (!regExp_ && services.compileRegExp) regExp_ = services.compileRegExp(expression_, global_, ignoreCase_);
  if (!regExp_) return false;
  bool matched = false;
  CStringArray groups;
  // The bound includes the end of the text, so an expression that matches nothing can still match
  // there. With several matches, later groups overwrite earlier ones.
  for (int start = 0; start <= subject.GetLength();) {
    int length = 0;
    groups.RemoveAll();
    const int position = services.execRegExp(regExp_, subject, start, length, groups);
    if (position < 0) break;
    matched = true;
    const size_t count = std::min(static_cast<size_t>(groups.GetSize()), parameterNames_.size());
    for (size_t i = 0; i < count; ++i) Store(i, groups.GetAt(static_cast<INT_PTR>(i)));
    if (!global_) break;
    // Moves past the match, and by at least one so that an empty match cannot loop forever:
    // position 4 with length 3 continues at 7, with length 0 at 5.
    start = position + (length > 0 ? length : 1);
  }
  return matched;
}

bool RendererCondition::Evaluate(Run* run) {
  // Parameters from the previously evaluated run must not reach this one's template.
  parameters_.clear();
  bool passed = false;
  CString subject;
  if (type_ >= kConditionStartTag && type_ <= kConditionAttribute && Subject(run, subject)) {
    // Without a pattern the attribute only has to be present, even if empty, and its whole value
    // becomes the first parameter. For the other types an empty pattern finds nothing.
    if (type_ == kConditionAttribute && pattern_.IsEmpty()) {
      Store(0, subject);
      passed = true;
    } else if (isRegExp_) {
      passed = MatchRegExp(subject);
    } else {
      passed = CountOccurrencesNoCase(subject, pattern_) > 0;
    }
  }
  // An optional condition holds even without a match, in which case no parameters are stored.
  return passed || optional_;
}
