/*
 * Parses fixed name texts into the program-wide tag-id lists and answers membership questions over
 * them. The lists are made together on first use and shared from then on. Character tags are also
 * kept as a bit set, so that test needs no list walk.
 */
#include "engine/model/tag_rules/tag_id_lists.h"

#include "engine/model/names/id_list.h"
#include "engine/model/names/pair_table.h"
#include "engine/model/names/tag_registry.h"

ProgramTagLists::ProgramTagLists()
    : characterTags(ParseTagIdList(
          u"TT,I,B,U,S,STRIKE,BIG,SMALL,SUB,SUP,EM,STRONG,DFN,CODE,SAMP,KBD,VAR,CITE,SPAN,A,ACRONYM,ABBR,INS,DEL,Q,"
          u"BDO,FONT")),
      paragraphTags(ParseTagIdList(u"P,H1,H2,H3,H4,H5,H6,PRE,BLOCKQUOTE,TD,TH,DT,DD,CAPTION")),
      listTags(ParseTagIdList(u"UL,OL,MENU,DIR,DL")),
      tableCellTags(ParseTagIdList(u"TD,TH")),
      enclosureStopTags(ParseTagIdList(u"TABLE,LAYER,ILAYER,{#XLAYERDIV},{#XLAYERSPAN}")),
      layerTags(ParseTagIdList(u"LAYER,ILAYER,{#XLAYERDIV},{#XLAYERSPANREL},{#XLAYERSPAN}")) {
  // Sets bits by unchecked index, so every character tag must be a built-in one.
  for (const int* tag = characterTags; tag && *tag != kIdListEnd; ++tag) characterTagSet[*tag] = true;
}

ProgramTagLists::~ProgramTagLists() {
  // Each list is a separate pool allocation and has to be listed here to be released.
  for (int* list : {characterTags, paragraphTags, listTags, tableCellTags, enclosureStopTags, layerTags})
    PoolFree(list);
}

const ProgramTagLists& GetProgramTagLists() {
  // Built from the pool, which therefore outlives the lists.
  static const ProgramTagLists lists;
  return lists;
}

bool IsTagInList(int tagId, const int* list) { return tagId >= 0 && IdListContains(tagId, list); }

bool IsCharacterTag(int tagId) {
  // The range check keeps run-time ids out of the bit set; they are never character tags.
  return tagId >= 0 && tagId < kBuiltInTagCount && GetProgramTagLists().characterTagSet[tagId];
}
bool IsParagraphTag(int tagId) { return IsTagInList(tagId, GetProgramTagLists().paragraphTags); }
bool IsListTag(int tagId) { return IsTagInList(tagId, GetProgramTagLists().listTags); }
bool IsTableCellTag(int tagId) { return IsTagInList(tagId, GetProgramTagLists().tableCellTags); }
bool IsEnclosureStopTag(int tagId) { return IsTagInList(tagId, GetProgramTagLists().enclosureStopTags); }
bool IsLayerTag(int tagId) { return IsTagInList(tagId, GetProgramTagLists().layerTags); }
