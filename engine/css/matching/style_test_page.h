// A page for the style tests: a run tree made with the run factory and a
// stub document that answers what the style layer asks.
#pragma once

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/sheets/style_document.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// The page is both the document the style layer asks and the builder of the tree it asks about.
// The builder methods change runs without telling the table, so a test that adds to a page already
// styled must call the table itself.
class StyleTestPage : public IStyleDocument {
 public:
  using Attributes = std::initializer_list<std::pair<int, const char16_t*>>;

  // table_ receives the page while root_ and the members declared after it are not set yet, so its
  // constructor may keep the reference but must not ask the page anything.
  StyleTestPage() : factory_(65536), table_(*this) {
    root_ = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  }
  // This body runs before the members are destroyed, so the tree is freed while the factory and
  // the table still exist.
  ~StyleTestPage() override { factory_.Free(root_); }

  Run* GetRootRun() override { return root_; }
  StyleLookupTable* GetStyleLookupTable() override { return &table_; }
  CString GetDocumentPath() override { return path_; }
  bool IsQuirksMode() override { return quirks_; }
  CString GetSiteRootFolder() override { return siteRoot_; }
  // Counts each request, failed ones included, then leaves the reading to the base class.
  bool ReadStyleSheet(const CString& path, CString& text, StyleSheetEncoding* encoding = nullptr) override {
    ++reads_;
    return IStyleDocument::ReadStyleSheet(path, text, encoding);
  }
  bool IsXhtml() override { return xhtml_; }
  bool IsRunLocked(Run* run) override { return locked_.count(run) != 0; }
  ICorvelRunFactory* GetRunFactory() override { return &factory_; }
  void BeginStyleEdit(int opcode) override { edits_.push_back(opcode); }

  StyleLookupTable& Table() { return table_; }
  RunFactory& Factory() { return factory_; }
  Run* Root() { return root_; }
  void SetPath(const CString& path) { path_ = path; }
  void SetSiteRoot(const CString& folder) { siteRoot_ = folder; }
  void SetQuirks(bool quirks) { quirks_ = quirks; }
  int Reads() const { return reads_; }
  void SetXhtml(bool xhtml) { xhtml_ = xhtml; }
  void Lock(Run* run) { locked_.insert(run); }
  // The opcodes of the edits the style layer made, in order.
  const std::vector<int>& Edits() const { return edits_; }

  // A null parent means the root container. Attributes are set before the run joins the tree.
  Run* Element(Run* parent, int tag, Attributes attributes = {}) {
    Run* run = factory_.CreateElement(tag, nullptr, nullptr);
    for (const auto& [id, value] : attributes) run->SetAttribute(id, value, nullptr);
    (parent ? parent : root_)->AppendChild(run);
    return run;
  }
  Run* EmptyTag(Run* parent, int tag, Attributes attributes = {}) {
    Run* run = factory_.CreateEmptyTag(tag, nullptr, nullptr, false);
    for (const auto& [id, value] : attributes) run->SetAttribute(id, value, nullptr);
    (parent ? parent : root_)->AppendChild(run);
    return run;
  }
  Run* Text(Run* parent, std::u16string_view text) {
    Run* run = factory_.CreateText(1);
    run->InsertText(0, text.data(), static_cast<int>(text.size()));
    (parent ? parent : root_)->AppendChild(run);
    return run;
  }
  // Returns the STYLE element, not the text; the sheet text is its first child, which a test can
  // edit to swap the rules.
  Run* Style(Run* parent, std::u16string_view css, Attributes attributes = {}) {
    Run* style = Element(parent, TAG_STYLE, attributes);
    Text(style, css);
    return style;
  }
  Run* Link(Run* parent, const char16_t* href, Attributes attributes = {}) {
    Run* link = EmptyTag(parent, TAG_LINK, {{ATTR_REL, u"stylesheet"}, {ATTR_HREF, href}});
    // Extra attributes are set after REL and HREF, when the link is already in the tree.
    for (const auto& [id, value] : attributes) link->SetAttribute(id, value, nullptr);
    return link;
  }
  // A range over one run and everything inside it.
  static RunRange Over(Run* run) {
    // Both ends name the run itself, so the range is usable only as long as the run lives.
    RunRange range(2);
    range.Set(run, kOffsetBefore, run, kOffsetAfter, 2);
    return range;
  }
  RunRange Whole() { return Over(root_); }

 private:
  // Declared before table_ and so destroyed after it.
  RunFactory factory_;
  StyleLookupTable table_;
  Run* root_ = nullptr;
  CString path_;
  CString siteRoot_;
  bool quirks_ = false;
  int reads_ = 0;
  bool xhtml_ = false;
  std::set<Run*> locked_;
  std::vector<int> edits_;
};
