// Test support: a page opened from a real file as the program opens it,
// with its source as written and its edits undone one step at a time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"

namespace script_test {

class OpenedPage {
 public:
  explicit OpenedPage(const char* folder) : files_(folder) {}

  CorvelDoc* Open(const std::string& markup) {
    doc_ = std::make_unique<CorvelDoc>();
    EXPECT_TRUE(doc_->OnOpenDocument(files_.Write("page.html", markup)));
    return doc_.get();
  }
  std::string Source() { return SourceOf(*doc_); }
  HRESULT UndoOnce() {
    RunRange all;
    doc_->GetSelection(&all);
    return doc_->Undo(all, 1);
  }
  CorvelDoc* Doc() { return doc_.get(); }

 private:
  PageServicesScope services_;
  ScratchFolder files_;
  std::unique_ptr<CorvelDoc> doc_;
};

}  // namespace script_test
