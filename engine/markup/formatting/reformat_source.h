// ReformatSource: the source reformatter of one document. It runs at the
// document's range-edit brackets: before a change it notes which runs the
// range holds; after the commit it lays out what the change added (only
// that, so that untouched markup stays as it was read), or the whole
// committed range when asked. Typing is never reformatted; batches suspend
// it; the whole document can be formatted on request.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/model/history/reformat_settings.h"
#include "engine/model/positions/run_pos.h"

class ICorvelRunFactory;

class ReformatSource {
 public:
  // Bits of the option word.
  static constexpr int kOptionOff = 0x1;  // commits are not reformatted

  // Reads its settings (the program's preferences and the profile).
  ReformatSource(IHTMLFormatProfile* profile, const DocTypeInfo* docType, ICorvelRunFactory* factory);
  ReformatSource(const ReformatSource&) = delete;
  ReformatSource& operator=(const ReformatSource&) = delete;

  // Reads the settings again (after the preferences changed).
  void LoadSettings();
  const ReformatSettings& Settings() const { return settings_; }
  void SetDocTypeInfo(const DocTypeInfo* docType) { settings_.docType = docType; }

  // ---- the edit brackets ----
  void BeforeChange(const RunRange& range);
  // reformat: lay out the runs the change added; formatRange: lay out
  // everything in the selection. False when a run could not be made.
  bool FormatAfterCommit(const RunRange& selection, int reformat, int formatRange);
  // Whether the open edit is simple typing (set at the start of an edit,
  // cleared at its end).
  void SetTypingHint(bool simpleTextEdit) { typing_ = simpleTextEdit; }
  bool GetTypingHint() const { return typing_; }

  // While a batch is open the two bracket steps do nothing.
  void BeginBatch() { ++batch_; }
  void EndBatch() {
    if (batch_ > 0) --batch_;
  }
  bool IsBatchInProgress() const { return batch_ > 0; }

  // Sets the option word; returns the old one.
  int SetOption(int option);
  int GetOption() const { return option_; }

  // Lays out the whole document below its root.
  bool FormatDocument(Run* root);

  // The rule of a run as the reformatter sees it (directives by their
  // opening text).
  HRESULT FormatRuleForRun(const Run* run, DWORD* rule) const;

 private:
  struct KeyHash {
    size_t operator()(const RunUniqueKey& key) const noexcept {
      return std::hash<const void*>()(key.run) ^ (static_cast<size_t>(key.generation) * 0x9E3779B97F4A7C15ull);
    }
  };

  void CollectNewRoots(std::vector<Run*>& roots) const;

  ICorvelRunFactory* factory_;
  ReformatSettings settings_;
  bool typing_ = false;
  int batch_ = 0;
  int option_ = 0;

  // What the last before-change step saw: the container of the range, the
  // untouched runs on either side of it in that container, and every run
  // in between.
  bool noted_ = false;
  RunUniqueKey container_;
  RunUniqueKey before_;
  RunUniqueKey after_;
  std::unordered_set<RunUniqueKey, KeyHash> known_;
};
