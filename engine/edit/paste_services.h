// What a paste takes from the layers above the engine: the configurable
// clean-up script, the current role's rules and the style prefix. The
// application installs them at start-up; until then the neutral answer
// stated beside each slot applies.
#pragma once

#include "platform/base/cstring.h"

class CorvelDoc;
struct Run;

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
  // Whether the role writes single-line paragraphs through its style rule,
  // and the conversion of the selection's paragraphs (false; nothing).
  bool (*roleUsesCssForSingleLineParagraphs)() = nullptr;
  void (*convertSingleLineParagraphs)(CorvelDoc* doc, int flag) = nullptr;
  // The prefix of auto-created class names ("style").
  const char16_t* autoCreatedStylePrefix = u"style";
};

PasteServices& GetPasteServices();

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
