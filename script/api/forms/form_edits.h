// The recorded edits behind the form objects' properties: attribute changes
// of several runs made as one edit over the element that holds them (a
// select's options, a form's radio buttons), opened at the first change so
// that a write that changes nothing records nothing; an element's text
// replaced; and the runs of a tag below an element.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/model/positions/run_pos.h"
#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct Run;

// The opcodes of attribute changes and of an element's replaced content.
constexpr int kFormAttributeOpcode = 7;
constexpr int kFormContentOpcode = 8;

class RunAttributeEdit {
 public:
  RunAttributeEdit(CorvelDoc& page, Run* over) : page_(page), over_(over) {}
  ~RunAttributeEdit();
  RunAttributeEdit(const RunAttributeEdit&) = delete;
  RunAttributeEdit& operator=(const RunAttributeEdit&) = delete;

  void Set(Run* run, int attrId, const CString& value);
  void Remove(Run* run, int attrId);
  // Opens the edit for changes of the caller's own; false when it cannot.
  bool Open();

 private:
  CorvelDoc& page_;
  Run* over_;
  RunRange span_;
  bool opened_ = false;
};

// The elements of the tags below root (not root), in document order.
std::vector<Run*> ElementsBelow(Run* root, std::initializer_list<int> tags);

// The option chosen by its run, else by its index among the select's
// options, gets SELECTED; with clearOthers every other option loses it. A
// negative index (and no run) clears them all.
void SelectOption(CorvelDoc& page, Run* select, Run* option, int index, bool clearOthers);
// The other checked radio buttons of the run's name in its form are
// unchecked.
void ClearOtherRadioButtons(CorvelDoc& page, Run* radio);

// The element's content becomes the text, as one edit of the opcode.
void ReplaceElementText(CorvelDoc& page, Run* element, const CString& text, int opcode);
// The text of the element's text runs, in order.
CString ElementText(const Run* element);
