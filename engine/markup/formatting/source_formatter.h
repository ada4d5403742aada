// SourceFormatter: lays out the markup of run subtrees by the format rules:
// line breaks before and after tags and inside them, indentation of content
// by the profile's indent, wrapping of text at the wrap column. It only
// adds, fills or adjusts blank text runs (and breaks text at its blanks when
// wrapping), and only where white space does not show, so the page looks
// the same; other runs are left as they are. Subtrees are walked with an
// explicit stack.
#pragma once

#include "engine/model/history/reformat_settings.h"
#include "engine/model/tag_rules/format_profile.h"
#include "platform/base/strings/cstring.h"

class ICorvelRunFactory;

// The first stage of the rule lookup: the profile's rule of a run.
class ProfileRuleStage final : public FormatRuleScanner {
 public:
  explicit ProfileRuleStage(IHTMLFormatProfile* profile) : profile_(profile) {}
  HRESULT GetRunFormatRule(const Run* run, DWORD* rule) override;

 private:
  IHTMLFormatProfile* profile_;
};

class SourceFormatter {
 public:
  // The settings carry the profile and the DOCTYPE record of the rules.
  // adjustExisting: blank runs already at a place that wants a line break
  // are given the formatted indentation (whole-document and range
  // formatting); otherwise they are kept and only missing breaks are added
  // (new content).
  SourceFormatter(const ReformatSettings& settings, ICorvelRunFactory* factory, bool adjustExisting);

  // Formats the run with everything inside it, placed at the indentation of
  // its surroundings. False when a run could not be made.
  bool FormatSubtree(Run* root);
  // Every child of a container (a document's root) from the left margin.
  bool FormatChildren(Run* container);

  // The column at which the line holding the run's start begins its text.
  int LineIndentOf(const Run* run) const;
  // The columns a container adds for its content.
  int ContentStep(const Run* container) const;

 private:
  struct Item {
    Run* run;
    int level;
  };

  bool FormatFrom(Run* root, int level);
  DWORD RuleOf(const Run* run) const;
  bool KeepsContent(const Run* run) const;
  // Puts a line break with the indentation into the gap before next (null:
  // at the end of parent's content); false when no run could be made.
  bool EnsureBreak(Run* parent, Run* next, int level);
  bool BreakIsInvisible(const Run* parent, const Run* prev, const Run* next) const;
  bool IsBlockLevel(const Run* run) const;
  static bool IsSpaceless(int tag);
  void Wrap(Run* text, int column, int level);
  CString BreakText(int level) const;
  bool IsOwn(const Run* run) const;

  const ReformatSettings& settings_;
  ICorvelRunFactory* factory_;
  bool adjustExisting_;
  const Run* root_ = nullptr;  // the subtree being formatted
};
