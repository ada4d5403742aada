/*
 * Measures markup by running the writer into a sink that adds up encoded byte lengths and keeps no
 * text. The writer hands its output over in pieces, and the total builds up across them. A refused
 * piece stops the writing and makes the result -1.
 */
#include "engine/markup/writer/markup_writer_size.h"

#include "foundation/encodings/code_pages.h"
#include "platform/text/multibyte.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class ByteCounter final : public IMarkupWriteSink {
 public:
  explicit ByteCounter(int codePage) : codePage_(codePage) {}

  bool Take(std::u16string_view text) override {
    switch (codePage_) {
      case 1200:
      case 1201: bytes_ += 2 * static_cast<long long>(text.size()); return true;
      case 12000:
      case 12001:
        // Skipping the low half makes a surrogate pair count four bytes, even when its halves
        // arrive in different pieces.
        for (char16_t c : text) bytes_ += IsLowSurrogate(c) ? 0 : 4;
        return true;
      case 65001:
        // A surrogate pair is four bytes, counted at its first half.
        for (char16_t c : text)
          bytes_ += c < 0x80 ? 1 : c < 0x800 ? 2 : IsHighSurrogate(c) ? 4 : IsLowSurrogate(c) ? 0 : 3;
        return true;
      default: {
        // Without an output buffer the call only returns the length needed; 0 for non-empty text
        // means it failed.
        const int n =
            WideCharToMultiByte(codePage_, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
        if (n <= 0 && !text.empty()) return false;
        bytes_ += n;
        return true;
      }
    }
  }
  long long Bytes() const { return bytes_; }

 private:
  int codePage_;
  long long bytes_ = 0;
};

}  // namespace

long long MarkupWriterSizeMeasure(const MarkupSizeSubject& document) {
  if (!document.root) return -1;
  MarkupWriteSettings settings;
  ApplyFormatProfile(document.profile, 0, settings);
  settings.encoder = document.encoder;
  settings.tagRules = document.tagRules;
  settings.codePage = document.codePage;
  settings.encodeAttributeEntities = AttributeEntityEncodingPreference();
  settings.options = document.options;
  MarkupWriter writer(settings);
  ByteCounter counter(document.codePage);
  writer.SetSink(&counter);
  RunRange all;
  all.Set(document.root, kOffsetInsideStart, document.root, kOffsetInsideEnd, 2);
  // A leaf has no inside positions, so its range spans the run itself.
  if (!document.root->IsContainer()) all.SetRunSpan(document.root, document.root);
  const bool written = writer.WriteRange(all);
  // Finish hands over the last partial chunk, so the total is complete only after it.
  return written && writer.Finish() ? counter.Bytes() : -1;
}
