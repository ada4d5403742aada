// HTMLGenerator: markup of runs into strings, and the source map between
// runs and character offsets in the markup a document writes. It writes
// through the same writer as HTMLOutput, so its texts and offsets agree with
// a save character for character (given the same line breaks).
#pragma once

#include "engine/markup/writer/markup_writer.h"

class DocTypeInfo;

// Parts of GenerateToString.
constexpr int kGenerateWhole = 0;     // the range
constexpr int kGenerateStartTag = 1;  // the start tag of the range's start run
constexpr int kGenerateEndTag = 2;    // its end tag
constexpr int kGenerateContent = 3;   // what lies between its tags

class HTMLGenerator {
 public:
  // lineBreak 10, 13 or 3338; 0 or useLineBreak false take the profile's
  // line-break mode. keepForms writes runs as read (off: the normalised
  // forms of HTMLOutput's normalised mode); options are write options.
  HTMLGenerator(IHTMLFormatProfile* profile, const HTMLTagRules* tagRules, const EntityEncoder* encoder,
                const DocTypeInfo* docType, int lineBreak = 0, bool useLineBreak = true, bool keepForms = true,
                int options = 0);

  // The markup of a range or a part of the element the range starts at;
  // false when it cannot be written.
  bool GenerateToString(CString& out, const RunRange& range, int part = kGenerateWhole);
  // The text a reader sees of the range.
  bool GenerateText(CString& out, const RunRange& range);

  // The offsets of the range's ends in the markup of the whole tree it lies
  // in. False (both -1) when an end is not a place of that tree's markup.
  bool MeasureRange(const RunRange& range, int* start, int* end);
  // The offsets of several places of one tree in one write (-1 for a place
  // not met); true when every place was met. With from (a place the writer
  // reports: a leaf's 0, a container's 0 or 1) and its known offset, the
  // write starts there instead of at the top, for callers that measure place
  // after place down a page.
  bool MeasurePlaces(const RunPos* places, int count, int* offsets, const RunPos* from = nullptr, int fromOffset = 0);
  // The range that the offsets stand for in the markup of root: the start
  // at the innermost place at or before start, the end at the first place at
  // or after end (a collapsed range for equal offsets). Offsets inside text
  // fall on characters; inside a directive's text only when the source is
  // shown beside the design, else on its ends. False, with null runs, when
  // the offsets lie outside the markup.
  bool MapOffsetsToRange(Run* root, int start, int end, bool sourceShown, RunRange& out);

  const DocTypeInfo* GetDocTypeInfo() const { return docType_; }

 private:
  MarkupWriteSettings Settings() const;

  IHTMLFormatProfile* profile_;
  const HTMLTagRules* tagRules_;
  const EntityEncoder* encoder_;
  const DocTypeInfo* docType_;
  int lineBreak_;
  bool keepForms_;
  int options_;
  // The length of the last markup written, reserved for the next (callers
  // tend to write the same page again).
  size_t sizeHint_ = 0;
};
