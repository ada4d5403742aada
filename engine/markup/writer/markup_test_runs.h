// Run trees for the writer's tests, built the way the parser leaves them:
// names as written, attribute forms and raw values, trailers, implied tags.
#pragma once

#include <string_view>
#include <vector>

#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"

// Builds run trees by hand and owns them. A test calls Top for a root and then adds runs under it
// in document order, since each new run is appended as its parent's last child. What the parser
// would have noted about the source goes into the internal attributes, from which the writer
// restores the original spelling.
class MarkupTestRuns {
 public:
  MarkupTestRuns() : factory_(65536) {}
  ~MarkupTestRuns() {
    // Only the roots are recorded, so a run made with a null parent is not freed here.
    for (Run* top : tops_) factory_.Free(top);
  }
  // A copy would free the same roots a second time.
  MarkupTestRuns(const MarkupTestRuns&) = delete;
  MarkupTestRuns& operator=(const MarkupTestRuns&) = delete;

  RunFactory& Factory() { return factory_; }

  Run* Top() {
    Run* top = factory_.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
    tops_.push_back(top);
    return top;
  }
  // written: the start and end names as read; empty for a new element.
  Run* Element(Run* parent, int tag, std::u16string_view written = {}) {
    Run* run = Link(parent, factory_.CreateElement(tag, nullptr, nullptr));
    Name(run, written);
    return run;
  }
  Run* EmptyTag(Run* parent, int tag, std::u16string_view written = {}) {
    Run* run = Link(parent, factory_.CreateEmptyTag(tag, nullptr, nullptr, false));
    Name(run, written);
    return run;
  }
  Run* ObjectElement(Run* parent, int tag) { return Link(parent, factory_.CreateObjectElement(tag, nullptr, nullptr)); }
  // An element whose tags are both implied.
  Run* Implied(Run* parent, int tag) {
    // Passes no written names, as there were no tags to read them from.
    Run* run = Element(parent, tag);
    Internal(run, ATTR_OMIT_START_TAG, u"1");
    Internal(run, ATTR_OMIT_END_TAG, u"1");
    return run;
  }
  Run* Text(Run* parent, std::u16string_view chars, int subtype = TEXT_NONBLANK) {
    Run* run = factory_.CreateText(1);
    if (!chars.empty()) run->InsertText(0, chars.data(), static_cast<int>(chars.size()));
    // For text runs the tag field holds the subtype. It is not worked out from the characters, so
    // blank text needs TEXT_BLANK from the caller.
    run->tag = subtype;
    return Link(parent, run);
  }
  Run* Entity(Run* parent, std::u16string_view decoded, std::u16string_view written) {
    // The run's text is the decoded form, so "&" has length 1 although "&amp;" is kept for
    // writing.
    Run* run = Text(parent, decoded, TEXT_ENTITY);
    Internal(run, ATTR_TEXT_ENTITY_NAME, written);
    return run;
  }
  Run* Directive(Run* parent, int type, std::u16string_view markup) {
    Run* run = factory_.CreateDirective();
    // The tag field holds the directive's type here, and the markup comes without its delimiters.
    run->tag = type;
    run->AsDirective()->markup = CString(markup);
    return Link(parent, run);
  }
  Run* Verbatim(Run* parent, std::u16string_view markup) {
    Run* run = factory_.CreateVerbatim();
    run->AsDirective()->markup = CString(markup);
    return Link(parent, run);
  }
  // An attribute as read: its form (" href=\"") and raw value.
  static void ReadAttribute(Run* run, int attrId, std::u16string_view form, std::u16string_view value,
                            std::u16string_view raw) {
    const CString v(value), r(raw);
    run->attrs.SetWithExtra(attrId, v, r, true);
    // Kept under the same id as the value but in the other set; the form carries the case and the
    // opening quote, if there was one.
    Internal(run, attrId, form);
  }
  static void Internal(Run* run, int attrId, std::u16string_view value) {
    run->internalAttrs.SetString(attrId, CString(value));
  }

 private:
  static void Name(Run* run, std::u16string_view written) {
    if (written.empty()) return;
    Internal(run, ATTR_ORIG_START_TAG_NAME, written);
    // Empty tags have no end tag and so get no end name.
    if (run->kind == RUN_ELEMENT) Internal(run, ATTR_ORIG_END_TAG_NAME, written);
  }
  static Run* Link(Run* parent, Run* run) {
    if (parent) parent->AppendChild(run);
    return run;
  }

  RunFactory factory_;
  std::vector<Run*> tops_;
};
