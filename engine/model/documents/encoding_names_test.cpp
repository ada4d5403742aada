/*
 * Checks that the encoding table takes its vocabulary ids from the tag and attribute registries,
 * tags first and attributes after them.
 */
#include <gtest/gtest.h>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/encodings/encoding_table.h"

namespace {

TEST(EncodingTableNames, OwnRegistryIdsFromStartUp) {
  EncodingTable table;
  table.RegisterNames();
  const int* ids = table.VocabularyIds();
  EXPECT_EQ(ids[0], TagNameToId(u"QV:ENCODING", false));
  EXPECT_EQ(ids[3], TagNameToId(u"qv:entitychar", false));
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(ids[4], AttrNameToId(u"CHARSET", false, false));
  // Four tags fill slots 0 to 3, so the seventh attribute, at index 6, lands in slot 4 + 6 = 10.
  EXPECT_EQ(ids[10], AttrNameToId(u"winfontcharset", false, false));
  EXPECT_NE(ids[10], 0) << "a name the built-in table lacks is registered";
  EXPECT_EQ(ids[13], AttrNameToId(u"FileName", false, false));
}

}  // namespace
