#include "engine/model/history/edit_range_record.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model/history/edit_descriptor.h"

namespace {

// Records the calls of the edit bracket.
class ScopeDocument : public IEditScopeDocument {
 public:
  int BeginEdit(const EditDescriptor&) override {
    log += "begin;";
    phase = 1;
    return 1;
  }
  int GetEditPhase() const override { return phase; }
  int BeginRangeEdit(const RunRange&) override {
    log += "range;";
    phase = 2;
    return 1;
  }
  int CommitRangeEdit(const RunRange&, int first, int second) override {
    // Writes both arguments into the log, so the values 1 and 0 that Commit passes show up as
    // "commit10;".
    log += "commit" + std::to_string(first) + std::to_string(second) + ";";
    return 1;
  }
  int EndEdit() override {
    log += "end;";
    phase = 0;
    // No other call here returns 7, so a 7 from Commit proves that it passes on EndEdit's result.
    return 7;
  }
  std::string log;
  int phase = 0;
};

TEST(EditRangeRecordTest, CommitFollowsTheEditPhase) {
  const struct {
    bool open;
    int phaseAfterOpen;
    bool saved;
    const char* log;
    int result;
  } cases[] = {
      {false, 0, false, "", 0},
      {true, 1, false, "begin;end;", 7},                 // nothing changed since the edit opened
      {true, 2, false, "begin;range;commit10;end;", 7},  // a change began: commit the record's range
      {true, 2, true, "begin;commit10;end;", 7},         // the range was saved already
  };
  for (const auto& c : cases) {
    ScopeDocument document;
    EditRangeRecord record;
    int owner = 0;
    record.Init(&owner, &document);
    EXPECT_EQ(record.owner, &owner);
    EXPECT_EQ(record.range.type, 0);
    if (c.open) {
      ASSERT_EQ(record.Open(EditDescriptor(45)), 1);
      // Replaces the phase 1 set by BeginEdit, to imitate a range change begun while the edit was
      // open.
      document.phase = c.phaseAfterOpen;
    }
    // Has to follow Init, which clears the flag.
    record.rangeSaved = c.saved;
    EXPECT_EQ(record.Commit(nullptr), c.result);
    EXPECT_EQ(document.log, c.log);
    EXPECT_FALSE(record.open);
    EXPECT_EQ(record.Commit(nullptr), 0);  // closed records do nothing
  }
}

}  // namespace
