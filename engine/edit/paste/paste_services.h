// What a paste or drop takes from the layers above the engine: the
// configurable clean-up script, the current role's rules, the style
// prefix, the templates code and the active-content converter. The
// application installs them at start-up; until then the neutral answer
// stated beside each slot applies.
#pragma once

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// The answer of applying a template when the templates code could not (5
// and above are failures).
constexpr int kApplyTemplateFailed = 5;

struct PasteServices {
  // Runs the script command "PasteManager" on the temporary document of a
  // foreign paste with the paste mode (6, or 14 for the alternative mode);
  // the script's answer, 14 cancelling the paste (6: go on).
  int (*runPasteManager)(CorvelDoc* temporary, int mode) = nullptr;
  // The byte of the current role's settings that is held at 0 while
  // foreign markup is parsed: hold answers the old value, restore puts it
  // back (nothing).
  int (*holdRoleByte)() = nullptr;
  void (*restoreRoleByte)(int value) = nullptr;
  // False when the role's content rule forbids something the container
  // holds (true).
  bool (*contentAllowedForRole)(CorvelDoc* doc, Run* container) = nullptr;
  // Whether the role takes only the text of what a word processor copied
  // (false).
  bool (*pastesWordProcessorTextOnly)() = nullptr;
  // Whether the role writes single-line paragraphs through its style rule,
  // and the conversion of the selection's paragraphs (false; nothing).
  bool (*roleUsesCssForSingleLineParagraphs)() = nullptr;
  void (*convertSingleLineParagraphs)(CorvelDoc* doc, int flag) = nullptr;
  // The prefix of auto-created class names ("style").
  const char16_t* autoCreatedStylePrefix = u"style";
  // The templates code applying the template file at the local path to the
  // page, with its chooser when needed (kApplyTemplateFailed).
  int (*applyTemplateToDocument)(CorvelDoc* doc, const CString& templatePath, int flag) = nullptr;
  // The program-wide active-content converter: whether the document is its
  // own (false), and the conversion of the active content of a range
  // (nothing).
  bool (*isActiveContentConverterDocument)(CorvelDoc* doc) = nullptr;
  void (*convertActiveContentInRange)(CorvelDoc* doc, const RunRange& range, int word) = nullptr;
  // A range starting at converted active content (the element or its
  // NOSCRIPT) widened over the whole group, its generated SCRIPT included;
  // true when it changed (false).
  bool (*expandRangeToActiveContentGroup)(RunRange& range) = nullptr;
  // Makes the document the script layer's current one; the one it was
  // (nothing; null).
  CorvelDoc* (*makeScriptCurrentDocument)(CorvelDoc* doc) = nullptr;
};

PasteServices& GetPasteServices();

// The delete, copy and insert operations take converted active content
// whole: a range that selects something from such an element or its
// NOSCRIPT on covers the group. A caret stays where it is.
bool ExpandRangeToActiveContentGroup(RunRange& range);

// How faithfully foreign content keeps its formatting when pasted: "high;"
// while a script pastes markup, else empty.
void SetPasteFidelity(const CString& value);
const CString& GetPasteFidelity();

// Holds the role byte at 0 for its lifetime, restored however the scope is
// left.
class RoleByteHold {
 public:
  RoleByteHold();
  ~RoleByteHold();
  RoleByteHold(const RoleByteHold&) = delete;
  RoleByteHold& operator=(const RoleByteHold&) = delete;

 private:
  bool held_ = false;
  int saved_ = 0;
};

// The document is the script layer's current one for the holder's
// lifetime; the one before comes back however the scope is left.
class ScriptCurrentDocumentHold {
 public:
  explicit ScriptCurrentDocumentHold(CorvelDoc& doc);
  ~ScriptCurrentDocumentHold();
  ScriptCurrentDocumentHold(const ScriptCurrentDocumentHold&) = delete;
  ScriptCurrentDocumentHold& operator=(const ScriptCurrentDocumentHold&) = delete;

 private:
  bool held_ = false;
  CorvelDoc* previous_ = nullptr;
};
