// What the find and replace tests run against: a page opened from a real
// file, a view that keeps a selection, a dialog that keeps its result rows,
// a host whose locked regions are the QV:BEGINLOCK ... QV:ENDLOCK spans, and
// regular expressions of the ECMAScript grammar.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/document/search/search_context.h"
#include "engine/markup/rendering/render_services.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "platform/base/strings/utf.h"
#include "platform/reg/profile.h"

namespace search_test {

// Copies unit by unit without decoding, so an offset in the result is the same offset in the
// CString; a surrogate pair stays two units. ExecRegExp depends on this for the positions it
// returns.
inline std::wstring Wide(const CString& text) {
  const std::u16string_view view = text.View();
  return std::wstring(view.begin(), view.end());
}

// Returns null for an expression that doesn't compile. The unnamed flag has no effect here. The
// caller owns the result and gives it back through FreeRegExp.
inline void* CompileRegExp(const CString& expression, bool, bool ignoreCase) {
  auto flags = std::regex::ECMAScript;
  if (ignoreCase) flags |= std::regex::icase;
  try {
    return new std::wregex(Wide(expression), flags);
  } catch (const std::regex_error&) {
    return nullptr;
  }
}

// Returns the offset of the match in the whole text, or -1, in which case length and groups are
// untouched. Groups are appended to what the array already holds; a group that took no part adds
// an empty string, so the numbering holds.
inline int ExecRegExp(void* regExp, const CString& text, int start, int& length, CStringArray& groups) {
  const std::wstring subject = Wide(text);
  std::wsmatch match;
  // A start equal to the size is allowed, since an expression may match empty at the end; anything
  // beyond would put the iterator past it.
  if (start > static_cast<int>(subject.size()) ||
      !std::regex_search(subject.begin() + start, subject.end(), match, *static_cast<std::wregex*>(regExp)))
    return -1;
  // Entry 0 is the whole match, so groups begin at 1.
  for (size_t i = 1; i < match.size(); ++i) {
    const std::wstring group = match[i].str();
    groups.Add(CString(std::u16string(group.begin(), group.end())));
  }
  length = static_cast<int>(match.length(0));
  // The position counts from where the search began: in "a cat" from 1, "cat" is at 1, which gives
  // 2.
  return start + static_cast<int>(match.position(0));
}

inline void FreeRegExp(void* regExp) { delete static_cast<std::wregex*>(regExp); }

// Puts the three functions into the shared render services and restores the former ones at the
// end. Copying is barred because a copy would restore them a second time, perhaps while they are
// still needed.
class RegExpServices {
 public:
  RegExpServices() : saved_(GetRenderServices()) {
    GetRenderServices().compileRegExp = CompileRegExp;
    GetRenderServices().execRegExp = ExecRegExp;
    GetRenderServices().freeRegExp = FreeRegExp;
  }
  ~RegExpServices() { GetRenderServices() = saved_; }
  RegExpServices(const RegExpServices&) = delete;
  RegExpServices& operator=(const RegExpServices&) = delete;

 private:
  RenderServices saved_;
};

class TestView final : public ISearchView {
 public:
  explicit TestView(CorvelDoc& document) : document_(document) {}
  CorvelDoc* GetSearchedDocument() override { return &document_; }
  bool GetViewSelection(RunRange* range) override {
    *range = selection;
    // The range is filled in either way; type 0 is the state of a range that was never set and
    // counts as no selection.
    return selection.type != 0;
  }
  // Keeps the match as the selection, so a following replace command finds it there, as it would
  // after a user's search.
  void ShowMatch(const RunRange& match) override {
    selection = match;
    ++shown;
  }
  RunRange selection;
  int shown = 0;

 private:
  CorvelDoc& document_;
};

// Never visible and draws nothing; it keeps what the search tells it, for the tests to read.
// Options shown are handed back by GetOptions, so the dialog agrees with the query that was
// loaded.
class TestDialog final : public ISearchDialog {
 public:
  bool IsVisible() override { return false; }
  bool IsBusy() override { return busy; }
  void BringToTop() override {}
  void Activate() override {}
  // Only counts, since the dialog is a member of TestHost and must not delete itself.
  void Destroy() override { ++destroyed; }
  void RaiseNotice() override {}
  void OnQueryLoaded() override {}
  SearchOptions GetOptions() override { return options; }
  void ShowOptions(const SearchOptions& shown) override { options = shown; }
  void RebuildRows() override {}
  void FocusFirstField() override {}
  void ClearReplaceText() override {}
  CString SetFindText(const CString& text) override { return text; }
  CString WrapWholeWord(const CString& text) override { return text; }
  void BeginWholeWordOverride() override {}
  void SetStatusText(const CString& text) override { status = text; }
  void SetScopeLabel(const CString& text) override { scopeLabel = text; }
  void EnableButtons(int findNext, int, int) override { findNextEnabled = findNext; }
  void BeginBusy() override {
    busy = true;
    ++busyPhases;
  }
  void EndBusy() override { busy = false; }
  // Keeps just the matched part of the context: "a cat" with 2 and 5 gives the row "cat". The
  // index returned is the one GetResultItemText accepts.
  int AddResultItem(const CString&, const CString& context, int start, int end, int, int, bool) override {
    rows.push_back(context.Mid(start, end - start));
    return static_cast<int>(rows.size()) - 1;
  }
  CString GetResultItemText(int row) override { return rows.at(static_cast<size_t>(row)); }
  void Repaint() override {}
  void MarkSetUpByScript() override { setUpByScript = true; }

  SearchOptions options;
  std::vector<CString> rows;
  CString status;
  CString scopeLabel;
  // Stays at -1 until EnableButtons is first called, to tell that from disabled.
  int findNextEnabled = -1;
  int destroyed = 0;
  int busyPhases = 0;
  bool busy = false;
  bool setUpByScript = false;
};

// Locked regions run from a QV:BEGINLOCK to its QV:ENDLOCK.
inline bool InsideLockMarkers(CorvelDoc& document, const RunRange& range) {
  // Counts markers in document order. An end marker without a begin is ignored, so the depth never
  // falls below zero and a later lock still counts.
  struct Depth : RunWalker {
    int depth = 0;
    static int OnEmpty(RunWalker* walker, Run* run, int, int, void*) {
      auto* self = static_cast<Depth*>(walker);
      if (run->tag == TAG_QV_BEGINLOCK)
        ++self->depth;
      else if (run->tag == TAG_QV_ENDLOCK && self->depth > 0)
        --self->depth;
      return kWalkContinue;
    }
  } walker;
  walker.callbacks[RUN_EMPTY_TAG] = Depth::OnEmpty;
  RunRange before;
  // Walks from the start of the page to the start of the range, so that start alone decides. In
  // cat, begin, cat, end, cat the three words see depths 0, 1 and 0.
  before.SetPositions(RunPos{document.GetRootRun(), kOffsetInsideStart}, range.start, 2);
  walker.Walk(before, nullptr);
  return walker.depth > 0;
}

class TestHost final : public ISearchHost {
 public:
  TestHost() { settings_.SetRegistryKey(u"Orvn", u"Quillory 3"); }
  ISearchView* GetActiveSearchView() override { return view; }
  // Hands out the same dialog each time and counts the requests.
  ISearchDialog* CreateSearchDialog(SearchContext&, const SearchDialogRequest&) override {
    ++dialogsMade;
    return &dialog;
  }
  CString LoadText(int id) override {
    // The formats behind the status texts, with "%d replaced" giving the "2 replaced" that a test
    // looks for. Other ids come back as their number, so a test can recognise which text was asked
    // for.
    if (id == 10876) return u"%d %s, %d replaced, %s";
    if (id == 10877) return u"%d %s in %s";
    if (id == 10878) return u"none in %s";
    return CString(pl::FromUtf8(std::to_string(id)));
  }
  void ShowMessage(const CString& text, UINT, ISearchDialog*) override { messages.push_back(text); }
  void ShowReport(const CString& text, ISearchDialog*) override { reports.push_back(text); }
  void ShowFileError(const CFileException&, const CString&) override { ++fileErrors; }
  bool ChooseQueryFile(bool, ISearchDialog*, CString* path) override {
    *path = chosenPath;
    // An empty chosenPath plays a file dialog that was cancelled.
    return !chosenPath.IsEmpty();
  }
  void RefreshSiteFileViews() override {}
  void ListenToSelection(SearchContext&) override {}
  void StopListeningToSelection(SearchContext&) override {}
  void RefreshSelection() override {}
  void CollectScriptGarbage() override {}
  void EndWaitCursor() override {}
  bool RangeMeetsLockedRegion(CorvelDoc& document, const RunRange& range) override {
    return lockMarkers && InsideLockMarkers(document, range);
  }
  const pl::Profile& Settings() override { return settings_; }

  ISearchView* view = nullptr;
  // The lock test walks the page up to the range: off for pages without locks.
  bool lockMarkers = true;
  TestDialog dialog;
  int dialogsMade = 0;
  int fileErrors = 0;
  std::vector<CString> messages;
  std::vector<CString> reports;
  CString chosenPath;

 private:
  pl::Profile settings_;
};

// A page opened from a file, with a search context whose view shows it.
class SearchPage : public ::testing::Test {
 protected:
  // May be called again within a test: the document is opened anew and gets a new view and
  // context. The view is set in the host before the context is made, so the context finds it
  // there.
  void Open(const std::string& markup) {
    ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", markup)));
    view_ = std::make_unique<TestView>(doc_);
    host_.view = view_.get();
    context_ = std::make_unique<SearchContext>(host_);
    context_->Show(1, false, nullptr, false, CString());
  }
  // Points the registry folder into the scratch folder, so tests neither read nor change the
  // settings of the user.
  void SetUp() override { setenv("QUILLORY_REGISTRY_DIR", pl::ToUtf8(scratch_.Path("registry").View()).c_str(), 1); }
  void TearDown() override {
    // The context goes first, while the host, view and document it works with still exist.
    context_.reset();
    unsetenv("QUILLORY_REGISTRY_DIR");
  }
  void SetQuery(const CString& xml) { context_->LoadQueryXML(xml, false); }
  // A search text with the options; the dialog reports the same options.
  void SetText(const char16_t* text, bool regExp = false, bool ignoreWhitespace = true, bool matchCase = false) {
    const CString xml = BuildSimpleQueryXML(text, nullptr, false, matchCase, ignoreWhitespace, regExp, false);
    SetQuery(xml);
  }
  // The texts of every match, by find all.
  std::vector<CString> FindAll() {
    // Clears rows of earlier searches, so only those of this run are returned.
    host_.dialog.rows.clear();
    EXPECT_EQ(context_->DoCommand(kSearchFindAll, false), kSearchDone);
    return host_.dialog.rows;
  }
  std::string Source() { return SourceOf(doc_); }

  // The order of these members matters, as they are destroyed from last to first: the context
  // before the host it was given, the view before the document it refers to, and the regular
  // expression functions before the services they were put on top of.
  DocumentTestServices services_;
  RegExpServices regExps_;
  ScratchFolder scratch_{"search"};
  CorvelDoc doc_;
  TestHost host_;
  std::unique_ptr<TestView> view_;
  std::unique_ptr<SearchContext> context_;
};

}  // namespace search_test
