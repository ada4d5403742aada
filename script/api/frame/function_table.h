// A class's function table that several owners fill: rows added under a
// name already present replace that row, and the table ends with the
// engine's null row.
#pragma once

#include <span>
#include <vector>

#include "script/runtime/js_api.h"

class JSFunctionTable {
 public:
  explicit JSFunctionTable(std::span<const JSFunctionSpec> ownRows);

  void Add(std::span<const JSFunctionSpec> rows);
  // Back to the own rows.
  void Reset();
  const JSFunctionSpec* Rows() const { return rows_.data(); }
  int Count() const { return static_cast<int>(rows_.size()) - 1; }

 private:
  std::span<const JSFunctionSpec> own_;
  std::vector<JSFunctionSpec> rows_;
};
