/*
 * Turns a UI file's summary into a single string for the file cache and back again. The fields
 * have no names, so encoder and decoder must keep the same order. A reader steps through the
 * string field by field, and the caller's summary is replaced only once the whole record has been
 * read. The fingerprint is made separately, from the file's current text.
 */
#include "extensions-ui/ui_document_record.h"

#include <functional>
#include <string_view>

#include "foundation/config/config_text_readers.h"

namespace {

void AppendUIRecordNumber(CString& out, long long value) {
  out += CString(pl::FromUtf8(std::to_string(value)));
  out += u";";
}

// "Insert" becomes "6;Insert" and an empty text "0;".
void AppendUIRecordText(CString& out, const CString& text) {
  AppendUIRecordNumber(out, text.GetLength());
  out += text;
}

class UIDocumentRecordReader {
 public:
  explicit UIDocumentRecordReader(std::u16string_view text) : text_(text) {}

  bool Number(long long& value) {
    const size_t end = text_.find(u';', at_);
    // A number needs at least one digit and may have 18 at most, which fits a long long without
    // overflow. A minus sign fails the digit test below, so values are never negative and Text can
    // cast them to size_t.
    if (end == std::u16string_view::npos || end == at_ || end - at_ > 18) return false;
    value = 0;
    for (size_t i = at_; i < end; ++i) {
      if (text_[i] < u'0' || text_[i] > u'9') return false;
      value = value * 10 + (text_[i] - u'0');
    }
    at_ = end + 1;
    return true;
  }

  bool Text(CString& out) {
    long long length = 0;
    // The position never passes the end, so the subtraction cannot wrap. After a failure the
    // position may already be beyond the length, so the reader must not be used further.
    if (!Number(length) || static_cast<size_t>(length) > text_.size() - at_) return false;
    out = CString(text_.substr(at_, static_cast<size_t>(length)));
    at_ += static_cast<size_t>(length);
    return true;
  }

  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::u16string_view text_;
  size_t at_ = 0;
};

}  // namespace

CString EncodeUIDocumentRecord(const UIDocumentSummary& summary) {
  CString out;
  AppendUIRecordText(out, summary.baseName);
  AppendUIRecordText(out, summary.title);
  AppendUIRecordText(out, summary.onLoadText);
  AppendUIRecordNumber(out, summary.hasForm ? 1 : 0);
  AppendUIRecordNumber(out, static_cast<long long>(summary.files.size()));
  for (const CString& file : summary.files) AppendUIRecordText(out, file);
  AppendUIRecordText(out, summary.fingerprint);
  return out;
}

bool DecodeUIDocumentRecord(const CString& record, UIDocumentSummary& summary) {
  UIDocumentRecordReader reader(record.View());
  UIDocumentSummary read;
  long long hasForm = 0;
  long long count = 0;
  if (!reader.Text(read.baseName) || !reader.Text(read.title) || !reader.Text(read.onLoadText) ||
      !reader.Number(hasForm) || hasForm > 1 || !reader.Number(count))
    return false;
  read.hasForm = hasForm == 1;
  // A count larger than the texts present fails at the first one that cannot be read.
  for (long long i = 0; i < count; ++i) {
    CString file;
    if (!reader.Text(file)) return false;
    read.files.push_back(file);
  }
  // Characters left over after the last field make the record invalid too.
  if (!reader.Text(read.fingerprint) || !reader.AtEnd()) return false;
  summary = std::move(read);
  return true;
}

CString UIFileFingerprint(const CString& path) {
  CString text;
  if (!ReadConfigurationFileText(path, text)) return {};
  const size_t digest = std::hash<std::u16string_view>{}(text.View());
  // A text of 5 characters gives "5:" and then its hash. Even an empty file gives a text beginning
  // "0:", so an empty result means the file could not be read.
  return CString(pl::FromUtf8(std::to_string(text.GetLength()) + ":" + std::to_string(digest)));
}
