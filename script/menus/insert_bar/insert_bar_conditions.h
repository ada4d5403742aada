// The condition texts of insert bar items and categories: comma-separated
// keywords, each perhaps negated with '!', all of which must hold. The facts
// they test come from the editing frame once per batch of evaluations.
#pragma once

#include "platform/base/strings/cstring.h"

// View-gating flags: what a change must touch to re-evaluate a condition.
constexpr int kGatesOnDocument = 1;  // template or table facts
constexpr int kGatesOnView = 4;
constexpr int kGatesOnServerModel = 8;

// What the conditions read of the active editing frame; installed by the
// frame, until then no frame is active and these facts are false. The
// template and table facts come from the document whose scripts run.
struct InsertBarFactSources {
  bool (*designViewActive)() = nullptr;
  bool (*layoutMode)() = nullptr;
  bool (*expandedTablesMode)() = nullptr;
};

InsertBarFactSources& GetInsertBarFactSources();

// Asked now, apart from the batch of facts.
bool DesignViewIsActive();
bool LayoutModeIsActive();

// Reads the facts; they stay until InvalidateConditionState.
void RefreshConditionState();
void InvalidateConditionState();
bool ConditionStateIsFresh();

// Whether the text holds against the facts (the empty text holds).
bool EvaluateCondition(const CString& text);
int ParseViewGatingFlags(const CString& text);
