#include "script/api/routines/run_places.h"

#include "engine/model/runs/run.h"

bool RunLiesUnder(const Run* run, const Run* ancestor) {
  for (; run; run = run->parent) {
    if (run == ancestor) return true;
  }
  return false;
}
