/*
 * Writes an action record as one flat string and reads it back. Encode puts down the file count
 * with a path and two time words for each file, then two flags, the title, the behavior function,
 * and the name count with the names. Decode walks the same sequence through a reader that
 * remembers its position, so a change to the order on one side needs the same change on the other.
 * Nothing is escaped, hence no field may contain the separator itself.
 */
#include "extensions-ui/behaviors/behavior_action_record.h"

#include "platform/base/strings/tchar_funcs.h"

namespace {

constexpr char16_t kBehaviorRecordSeparator = u'\x0001';

void AppendRecordField(CString& out, const CString& field) {
  out += field;
  out += kBehaviorRecordSeparator;
}

void AppendRecordNumber(CString& out, int32_t value) {
  CString number;
  number.Format(u"%d", value);
  AppendRecordField(out, number);
}

// Reads the record's fields one by one.
class BehaviorRecordReader {
 public:
  explicit BehaviorRecordReader(const CString& text) : text_(text) {}

  bool Field(CString& field) {
    const int end = text_.Find(kBehaviorRecordSeparator, at_);
    // A field counts as present when its separator is there, so a text cut off inside the last
    // field is refused.
    if (end < 0) return false;
    field = text_.Mid(at_, end - at_);
    at_ = end + 1;
    return true;
  }

  bool Number(int32_t& value) {
    CString field;
    if (!Field(field)) return false;
    // The digits are not checked: reading a number fails for want of a separator, not for what the
    // field says.
    value = static_cast<int32_t>(_wtol(field));
    return true;
  }

  bool Flag(bool& flag) {
    int32_t value = 0;
    if (!Number(value)) return false;
    flag = value != 0;
    return true;
  }

 private:
  // Held by reference, so the text must outlive the reader.
  const CString& text_;
  int at_ = 0;
};

}  // namespace

CString BehaviorActionRecord::Encode() const {
  CString out;
  AppendRecordNumber(out, static_cast<int32_t>(files.size()));
  for (const BehaviorRecordedFile& file : files) {
    AppendRecordField(out, file.path);
    AppendRecordNumber(out, static_cast<int32_t>(file.timeHigh));
    AppendRecordNumber(out, static_cast<int32_t>(file.timeLow));
  }
  AppendRecordNumber(out, returnsValue ? 1 : 0);
  AppendRecordNumber(out, safeInTemplates ? 1 : 0);
  AppendRecordField(out, title);
  AppendRecordField(out, behaviorFunction);
  AppendRecordNumber(out, static_cast<int32_t>(functionNames.size()));
  for (const CString& name : functionNames) AppendRecordField(out, name);
  return out;
}

bool BehaviorActionRecord::Decode(const CString& text, BehaviorActionRecord& record) {
  BehaviorRecordReader reader(text);
  // Filled apart from the caller's record, which stays untouched when a later field is refused.
  BehaviorActionRecord read;
  int32_t count = 0;
  // Every field takes at least its separator.
  if (!reader.Number(count) || count < 0 || count > text.GetLength()) return false;
  for (int32_t i = 0; i < count; ++i) {
    BehaviorRecordedFile file;
    int32_t high = 0;
    int32_t low = 0;
    if (!reader.Field(file.path) || !reader.Number(high) || !reader.Number(low)) return false;
    file.timeHigh = static_cast<uint32_t>(high);
    file.timeLow = static_cast<uint32_t>(low);
    read.files.push_back(file);
  }
  if (!reader.Flag(read.returnsValue) || !reader.Flag(read.safeInTemplates) || !reader.Field(read.title) ||
      !reader.Field(read.behaviorFunction) || !reader.Number(count) || count < 0 || count > text.GetLength())
    return false;
  for (int32_t i = 0; i < count; ++i) {
    CString name;
    if (!reader.Field(name)) return false;
    read.functionNames.push_back(name);
  }
  // Text behind the last name is not examined and does not make the record fail.
  record = std::move(read);
  return true;
}
