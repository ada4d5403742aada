// TableToolTipSpares: the tool-tip controls of table items that went when
// their page was laid out again, kept for the items that take their place.
// A whole page laid out again makes every table item anew; a control made
// and destroyed for each cost more than the table's tips themselves, and a
// table that did not move finds its tools already where they belong.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/tables/items/table_tool_tips.h"
#include "platform/afx/common_ctrls.h"

struct TableToolTipSpare {
  CWnd* owner = nullptr;
  std::unique_ptr<CToolTipCtrl> control;
  std::vector<TableToolTipStrip> tools;  // the control's tools
};

class TableToolTipSpares {
 public:
  // Kept inactive: its tools show no tips until it is taken.
  void Keep(TableToolTipSpare spare);
  // The spare kept first over owner, active again; one without a control
  // when there is none. Tables are laid out again in the order they went,
  // so each finds the control it had.
  TableToolTipSpare Take(CWnd* owner);
  size_t Count() const { return spares_.size(); }

 private:
  std::deque<TableToolTipSpare> spares_;
};
