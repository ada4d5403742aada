// ColorFinder: reports every colour value written in a range (colour
// attributes, colour parameters, colours in STYLE elements and inline
// styles) to an observer, which may stop the search.
#pragma once

#include "engine/model/positions/run_walker.h"
#include "platform/base/strings/cstring.h"

class DeclarationList;
class StyleSheet;

// The program-wide table of the attributes that hold colours, by tag.
class ColorAttributeMap {
 public:
  static bool HasTag(int tagId);
  static bool HasAttribute(int tagId, int attrId);
  // The text is "bgcolor", letter case ignored.
  static bool IsBgColorName(const char16_t* text);
};

class ColorFinderObserver {
 public:
  virtual ~ColorFinderObserver() = default;
  // True stops the search.
  virtual bool OnColor(const CString& color) = 0;
};

class ColorFinder : public ColorFinderObserver {
 public:
  ColorFinder();

  bool OnColor(const CString&) override { return false; }

  // Set before a search; the finder reports to it.
  void SetObserver(ColorFinderObserver* observer) { observer_ = observer; }
  // Walks the range with the finder's walker record: false when the
  // observer stopped the search.
  bool Search(const RunRange& range);
  RunWalker& Walker() { return walker_; }

  // What the observer may read during OnColor: the attribute whose value is
  // reported (0 for a STYLE element's sheet) and its run.
  int ReportedAttrId() const { return attrId_; }
  Run* ReportedRun() const { return run_; }

  // Each answers true to go on, false when the observer stopped the search.
  bool CheckRun(Run* run);
  bool ScanStyleSheet(const StyleSheet* sheet, ColorFinderObserver* observer);
  bool ScanDeclarations(const DeclarationList* list, ColorFinderObserver* observer);

  // The walker callback for elements and object elements.
  static int CheckRunCallback(RunWalker* walker, Run* run, int kind, int leaving, void* user);

 private:
  bool Report(int attrId, Run* run, const CString& color);

  int attrId_ = 0;
  Run* run_ = nullptr;
  RunWalker walker_;
  ColorFinderObserver* observer_ = nullptr;
};
