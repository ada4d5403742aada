// The two-level tree of dialogs (groups and their members): the kit's window
// with keys of its own. Up and Down skip the hidden members of closed groups,
// Left and Right close, open or move between a group and its members, and
// the numeric plus and minus open and close. Opening or closing is asked of
// the parent (WM_COMMAND code kToggleGroup); a move tells it kSelectionChanged.
#pragma once

#include "shell/controls/trees/sft_tree.h"

class HierarchicalTreeControl : public CSftTree {
  DECLARE_DYNAMIC(HierarchicalTreeControl)

 public:
  static constexpr WORD kToggleGroup = 0x1F;
  static constexpr WORD kSelectionChanged = 5;

  HierarchicalTreeControl() = default;
  ~HierarchicalTreeControl() override = default;

  BOOL PreTranslateMessage(MSG* msg) override;

  bool multipleSelection = false;

 protected:
  void OnDestroy() override {}

  DECLARE_MESSAGE_MAP()

 private:
  int Current() const;
  bool HasMembers(int item) const { return GetDependentCount(item, TRUE) > 0; }
  void Tell(WORD code);
  // Makes target the selection and caret; false when it is no move.
  bool MoveTo(int target, int current);
  bool OnKey(int key);
};
