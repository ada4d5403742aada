// One condition of an external renderer: a pattern that a part of a server
// run (its start tag, end tag, name, content, whole markup or one
// attribute) must match, and the names under which the pattern's capture
// groups become the renderer's parameters.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;

enum RendererConditionType : int {
  kConditionStartTag = 0,
  kConditionEndTag = 1,
  kConditionTagName = 2,
  kConditionContent = 3,
  kConditionElement = 4,
  kConditionAttribute = 5,
};

// The value an absent attribute reads as; it fails the condition.
extern const char16_t kAttributeNotPresent[];

using RendererParameters = std::map<std::u16string, CString>;

class RendererCondition {
 public:
  // pattern: "/expression/flags" (flags "g" and "i") is a regular
  // expression, anything else a text searched without case. writerOptions
  // go to the markup writer that writes the subject.
  RendererCondition(int type, CString attributeName, CString pattern, std::vector<CString> parameterNames,
                    bool optional = false, int writerOptions = 0);
  ~RendererCondition();
  RendererCondition(RendererCondition&& other) noexcept;
  RendererCondition& operator=(RendererCondition&&) = delete;
  RendererCondition(const RendererCondition&) = delete;
  RendererCondition& operator=(const RendererCondition&) = delete;

  // Matches the run and fills the parameters; a failed optional condition
  // still passes.
  bool Evaluate(Run* run);
  const RendererParameters& Parameters() const { return parameters_; }

 private:
  bool Subject(Run* run, CString& subject) const;
  bool MatchRegExp(const CString& subject);
  void Store(size_t index, const CString& value);

  int type_;
  CString attributeName_;
  CString pattern_;
  std::vector<CString> parameterNames_;
  bool optional_;
  int writerOptions_;
  RendererParameters parameters_;
  // The expression, its flags and the script engine's compiled form, made on
  // first use.
  bool isRegExp_ = false;
  CString expression_;
  bool global_ = false;
  bool ignoreCase_ = false;
  void* regExp_ = nullptr;
};

// Occurrences of word in text, case ignored.
int CountOccurrencesNoCase(const CString& text, const CString& word);
