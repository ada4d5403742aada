// The program-wide tag-id lists (-1-ended), made with the first tag rules
// object and kept until the program ends, and the tests over them.
#pragma once

#include <bitset>

#include "engine/model/names/tag_ids.h"

struct ProgramTagLists {
  ProgramTagLists();
  ~ProgramTagLists();
  ProgramTagLists(const ProgramTagLists&) = delete;
  ProgramTagLists& operator=(const ProgramTagLists&) = delete;

  // The character tags, FONT included.
  int* characterTags;
  // P, H1 to H6, PRE, BLOCKQUOTE, TD, TH, DT, DD, CAPTION.
  int* paragraphTags;
  int* listTags;
  int* tableCellTags;
  // Upward searches for an enclosing element give up at these.
  int* enclosureStopTags;
  int* layerTags;
  // The character tags again, for the tests editing repeats most.
  std::bitset<kBuiltInTagCount> characterTagSet;
};

const ProgramTagLists& GetProgramTagLists();

// Membership up to the -1 end; -1 itself and missing lists never match.
bool IsTagInList(int tagId, const int* list);

bool IsCharacterTag(int tagId);
bool IsParagraphTag(int tagId);
bool IsListTag(int tagId);
bool IsTableCellTag(int tagId);
bool IsEnclosureStopTag(int tagId);
bool IsLayerTag(int tagId);
