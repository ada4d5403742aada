/*
 * Sets up a MarkupWriter for one write and joins it to the stream through a sink. Settings come
 * from the profile, the constructor's arguments and the stream's code page. The writer hands its
 * text on in pieces, and a piece the stream refuses makes the whole write fail.
 */
#include "engine/markup/writer/html_output.h"

#include "foundation/files/corvel_stream.h"

namespace {

// The writer's pieces hold no zero and are followed by one, as the
// streams' texts must be.
class StreamSink final : public IMarkupWriteSink {
 public:
  explicit StreamSink(ICorvelStream* stream) : stream_(stream) {}
  bool Take(std::u16string_view text) override { return stream_->WriteSized(text.data(), text.size()); }

 private:
  ICorvelStream* stream_;
};

// A result of 0 makes the writer take the encoder's code page instead.
int CodePageOf(const ICorvelStream* stream) {
  if (const auto* base = dynamic_cast<const CorvelStreamBase*>(stream)) return base->GetCodePage();
  return stream->GetEncoding() > 0 ? stream->GetEncoding() : 0;
}

}  // namespace

HTMLOutput::HTMLOutput(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, const EntityEncoder* encoder,
                       const DocTypeInfo* docType, int writeMode, bool normalize, int flagsWord,
                       const EntityEntry* entityMap)
    : profile_(profile),
      tagRules_(tagRules),
      encoder_(encoder),
      docType_(docType),
      writeMode_(writeMode),
      normalize_(normalize),
      flagsWord_(flagsWord),
      entityMap_(entityMap) {}

bool HTMLOutput::Write(const RunRange& range, ICorvelStream* stream, int options) {
  // Cleared before the null check, so a failed call leaves no names from an earlier write.
  classNames_.clear();
  if (!stream) return false;
  MarkupWriteSettings settings;
  ApplyFormatProfile(profile_, 0, settings);
  settings.encoder = encoder_;
  settings.tagRules = tagRules_;
  settings.entityMap = entityMap_;
  settings.codePage = CodePageOf(stream);
  settings.encodeAttributeEntities = AttributeEntityEncodingPreference();
  settings.normalize = normalize_ || writeMode_ == kWriteModeNormalized;
  settings.options = options | flagsWord_;
  MarkupWriter writer(settings);
  StreamSink sink(stream);
  writer.SetSink(&sink);
  const bool written = writer.WriteRange(range);
  // Called even when the walk failed, so that text still held by the writer is handed on.
  const bool handedOn = writer.Finish();
  classNames_ = writer.ClassNames();
  return written && handedOn;
}
