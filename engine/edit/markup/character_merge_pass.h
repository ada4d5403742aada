// CharacterMergePass: the clean-up after a character formatting walk. Equal
// neighbouring inline elements (same tag, same attributes) are joined into
// one, and inline elements left without content are dropped (their white
// space kept), until a pass changes nothing. The selection is kept on the
// same content throughout.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/model/positions/run_pos.h"

class HTMLTagRules;
class ICorvelRunFactory;
struct RunWalker;

class CharacterMergePass {
 public:
  // With noMerge set neighbours are never joined; empty elements still go.
  CharacterMergePass(const HTMLTagRules& rules, ICorvelRunFactory& factory, bool noMerge);

  // Cleans mergeRange; resultRange is kept valid and written back. Always 1.
  int Run(const RunRange& mergeRange, RunRange& resultRange);
  bool Changed() const { return everChanged_; }

 private:
  static int OnElement(RunWalker* walker, ::Run* run, int kind, int leaving, void* user);
  int Enter(::Run* run);
  int Leave(::Run* run);
  bool TakesPart(const ::Run* run) const;
  bool HasSpaceBefore(::Run* run) const;
  bool HoldsMoreThanBlank(const ::Run* run) const;
  bool IsDone(const ::Run* run) const;
  void MergeInto(::Run* element, ::Run* previous);
  bool MergeIntoPreviousFont(::Run* font);
  void Drop(::Run* element);
  void MoveEndsOff(::Run* run);

  const HTMLTagRules& rules_;
  ICorvelRunFactory& factory_;
  bool noMerge_;
  int heuristicVersion_;
  RunRange mergeRange_;
  RunRange resultRange_;
  std::vector<::Run*> open_;
  std::unordered_set<const ::Run*> done_;
  bool changed_ = false;
  bool everChanged_ = false;
  bool insidePre_ = false;
};
