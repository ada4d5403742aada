// Collecting scanners: walks of a range that gather the runs passing a test.
// Each keeps its results in a RunStack reversed after the walk, so that
// popping yields the runs in document order.
#pragma once

#include "engine/model/positions/run_stack.h"
#include "engine/model/positions/run_walker.h"

// Elements, directives or verbatim runs that the predicates accept; the base
// of the program's specialised collectors. By default every element and
// empty element of the range.
class CollectTagScanner : public RunScanner {
 public:
  CollectTagScanner();
  virtual ~CollectTagScanner();
  CollectTagScanner(const CollectTagScanner&) = delete;
  CollectTagScanner& operator=(const CollectTagScanner&) = delete;

  virtual bool AcceptElement(Run*) { return true; }
  virtual bool AcceptDirective(Run*) { return false; }
  virtual bool AcceptVerbatim(Run*) { return false; }

  void Scan(const RunRange& range);
  RunStack& Results() { return results_; }

 protected:
  RunStack results_;

 private:
  static int VisitElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int VisitDirective(RunWalker* walker, Run* run, int kind, int leaving, void* user);
  static int VisitVerbatim(RunWalker* walker, Run* run, int kind, int leaving, void* user);
};

// The elements that carry an attribute with a value.
class CollectAttributeScanner {
 public:
  // The attribute is looked up by name, letter case ignored.
  explicit CollectAttributeScanner(const char16_t* attributeName);
  ~CollectAttributeScanner();
  CollectAttributeScanner(const CollectAttributeScanner&) = delete;
  CollectAttributeScanner& operator=(const CollectAttributeScanner&) = delete;

  void Scan(const RunRange& range);
  RunStack& Results() { return results_; }
  // The runs accepted by every walk of this scanner.
  int Count() const { return count_; }
  int AttrId() const { return attrId_; }

 private:
  static int VisitElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);

  RunWalker walker_;
  RunStack results_;
  int count_ = 0;
  int attrId_;
};

// The library items of a range; never one inside another.
class CollectObjectScanner : public RunScanner {
 public:
  CollectObjectScanner();
  virtual ~CollectObjectScanner();
  CollectObjectScanner(const CollectObjectScanner&) = delete;
  CollectObjectScanner& operator=(const CollectObjectScanner&) = delete;

  virtual bool AcceptObject(Run*) { return true; }

  void Scan(const RunRange& range);
  RunStack& Results() { return results_; }
  // The template root the last walk passed last, or null.
  Run* TemplateRoot() const { return templateRoot_; }

 protected:
  RunStack results_;
  Run* templateRoot_ = nullptr;

 private:
  static int VisitElement(RunWalker* walker, Run* run, int kind, int leaving, void* user);
};
