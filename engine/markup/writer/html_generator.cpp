/*
 * Turns runs into strings, each time with a fresh MarkupWriter whose settings come from the
 * generator's fields. GenerateToString writes a range, a single tag or an element's content, and
 * GenerateText writes the text rendition; both move the writer's buffer into out.
 */
#include "engine/markup/writer/html_generator.h"

// The profile, rules, encoder and document type are held as bare pointers, so they must outlive
// the generator.
HTMLGenerator::HTMLGenerator(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, const EntityEncoder* encoder,
                             const DocTypeInfo* docType, int lineBreak, bool useLineBreak, bool keepForms, int options)
    : profile_(profile),
      tagRules_(tagRules),
      encoder_(encoder),
      docType_(docType),
      lineBreak_(useLineBreak ? lineBreak : 0),
      keepForms_(keepForms),
      options_(options) {}

MarkupWriteSettings HTMLGenerator::Settings() const {
  MarkupWriteSettings settings;
  // The profile goes first so that the assignments below win over whatever it sets in the same
  // fields.
  ApplyFormatProfile(profile_, lineBreak_, settings);
  settings.encoder = encoder_;
  settings.tagRules = tagRules_;
  settings.encodeAttributeEntities = AttributeEntityEncodingPreference();
  settings.normalize = !keepForms_;
  settings.options = options_;
  return settings;
}

bool HTMLGenerator::GenerateToString(CString& out, const RunRange& range, int part) {
  out.Empty();
  Run* run = range.start.run;
  if (!run) return false;
  MarkupWriter writer(Settings());
  if (part == kGenerateWhole || part == kGenerateContent) writer.Text().reserve(sizeHint_);
  bool written = true;
  switch (part) {
    case kGenerateStartTag: writer.WriteStartTag(run); break;
    case kGenerateEndTag: writer.WriteEndTag(run); break;
    case kGenerateContent: {
      if (!run->IsContainer()) return false;
      RunRange inside;
      inside.Set(run, kOffsetInsideStart, run, kOffsetInsideEnd, 2);
      written = writer.WriteRange(inside);
      break;
    }
    default: written = writer.WriteRange(range); break;
  }
  // Tags leave the hint alone, as their short length would spoil the reservation for the next
  // whole page.
  if (part == kGenerateWhole || part == kGenerateContent) sizeHint_ = writer.Text().size();
  // When the writer reports failure, out still receives what it had written.
  out = CString(std::move(writer.Text()));
  return written;
}

bool HTMLGenerator::GenerateText(CString& out, const RunRange& range) {
  out.Empty();
  MarkupWriteSettings settings = Settings();
  settings.textRendition = true;
  MarkupWriter writer(settings);
  const bool written = writer.WriteRange(range);
  out = CString(std::move(writer.Text()));
  return written;
}
