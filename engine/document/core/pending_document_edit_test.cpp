/*
 * Checks that a pending edit begins once however often it is asked, ends once, and does neither
 * when no change is made. The neighbour services are replaced by counting lambdas.
 */
#include "engine/document/core/pending_document_edit.h"

#include <gtest/gtest.h>

#include "foundation/neighbours/neighbour_services.h"

namespace {

TEST(PendingDocumentEditTest, OpensOnce) {
  // Static, so that the captureless lambdas below can use them.
  static int begun = 0, ended = 0;
  static PendingDocumentEdit* record = nullptr;
  static const RunRange* seenRange = nullptr;
  FoundationNeighbourServices& s = GetFoundationNeighbourServices();
  s.documentBeginEdit = [](CorvelDoc*, const RunRange& range, const EditDescriptor&) {
    ++begun;
    seenRange = &range;
    record->EnsureBegun();  // from inside BeginEdit: nothing
  };
  s.documentEndEdit = [](CorvelDoc*) { ++ended; };
  // Only the address is passed along; nothing here reads a descriptor or a document through these
  // pointers.
  const EditDescriptor& descriptor = *reinterpret_cast<const EditDescriptor*>(&begun);
  {
    PendingDocumentEdit edit(reinterpret_cast<CorvelDoc*>(0x70), RunRange(2), descriptor);
    record = &edit;
    EXPECT_EQ(edit.opened, 0);
    edit.EnsureBegun();
    edit.EnsureBegun();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(seenRange, &edit.range);
    EXPECT_EQ(ended, 0);
  }
  EXPECT_EQ(ended, 1);  // the record's end closes the opened edit
  { PendingDocumentEdit untouched(reinterpret_cast<CorvelDoc*>(0x70), RunRange(2), descriptor); }
  EXPECT_EQ(ended, 1);
  // The services are global, so the defaults go back for later tests.
  GetFoundationNeighbourServices() = FoundationNeighbourServices();
}

}  // namespace
