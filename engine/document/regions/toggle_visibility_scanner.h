// Builds and refreshes a document's visibility-toggle groups from its
// QV:TOGGLEVISIBILITY markers: consecutive markers divide a stretch of the
// page into named sections, and a marker whose MODE is "end" closes the
// group. Run after a parse and after content is replaced.
#pragma once

#include "engine/model/positions/run_walker.h"

class CorvelDoc;
struct ToggleVisibilityGroup;

class ToggleVisibilityScanner : public RunScanner {
 public:
  explicit ToggleVisibilityScanner(CorvelDoc& document);
  void Scan(const RunRange& range);
  int Handle(Run* run, int leaving);

 private:
  void TakeContentRun(Run* run);
  void TakeMarker(Run* marker);
  ToggleVisibilityGroup* GroupFor(Run* marker);

  bool currentChosen_ = false;
  Run* opening_ = nullptr;
  bool waitingForContent_ = false;
  ToggleVisibilityGroup* group_ = nullptr;
  CorvelDoc& document_;
};

void ScanToggleVisibility(CorvelDoc& document, const RunRange& range);
