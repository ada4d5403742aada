/*
 * Checks the archive's byte layout from both sides and the errors raised on bad input. Store runs
 * a callback against a storing archive and hands back the bytes, which tests compare with
 * hand-written vectors; Load replays such a vector through a loading archive. ArchiveCause turns a
 * thrown archive exception into a number that can be compared. Since the stream carries no type
 * marks for plain values, each loading callback has to read in the order and with the types used
 * for storing. A small family of serialisable classes supplies the object graphs, and the last
 * test swaps the memory stream for a real file.
 */
#include "platform/base/objects/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"

namespace {

using Bytes = std::vector<BYTE>;

// Runs write against a memory stream and returns a copy of what reached it. An exception from
// write passes through to the caller, which the tests for unsupported classes rely on.
template <class Write>
Bytes Store(Write write) {
  pl::MemoryByteStream stream;
  CArchive ar(&stream, CArchive::store);
  write(ar);
  // Has to come before the bytes are taken: small writes sit in the archive's buffer until it is
  // flushed, and the destructor would flush only after the return value had been built.
  ar.Close();
  return stream.Bytes();
}

// The stream is declared first so that it is destroyed last, as the archive needs it to the end. A
// failing ASSERT inside read leaves only that callback, so the test goes on after Load returns.
template <class Read>
void Load(const Bytes& bytes, Read read) {
  pl::MemoryByteStream stream(bytes);
  CArchive ar(&stream, CArchive::load);
  read(ar);
}

// The cause of the CArchiveException that action throws, or -1.
template <class Action>
int ArchiveCause(Action action) {
  // Only CArchiveException is caught; any other type goes on to the caller.
  try {
    action();
  } catch (CArchiveException* e) {
    // Copied out first, because the exception object must not be used after Delete.
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// The lengths sit on either side of each switch in prefix size: 254 is the last to fit the single
// byte, 0xFFFD the last to fit the WORD. In the last case 70000 is 0x11170, hence 70 11 01 00.
TEST(CArchive, StringsRoundTripWithTheFrameworkLengthPrefix) {
  struct Case {
    int length;
    Bytes prefix;  // after the UTF-16 mark FF FE FF
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {0xFFFD, {0xFF, 0xFD, 0xFF}},
      // 0xFFFE would read as the UTF-16 mark, so it takes the DWORD form.
      {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    std::u16string text(static_cast<size_t>(c.length), u'\0');
    // The units run from 0x20 to 0xD01F and then start again, so the text holds no zero unit and
    // no surrogate, even at 70000 units.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(0x20 + i % 0xD000);
    const CString original(text);
    // The extra byte after the string shows, when read back, that loading consumed the string's
    // exact size.
    const Bytes bytes = Store([&](CArchive& ar) { ar << original << static_cast<BYTE>(0x5A); });

    Bytes expected = {0xFF, 0xFE, 0xFF};
    expected.insert(expected.end(), c.prefix.begin(), c.prefix.end());
    // Two bytes per unit plus the marker: for 254 units that is 4 + 508 + 1 = 513. It is an ASSERT
    // because the comparison below would run past the end of a shorter result.
    ASSERT_EQ(bytes.size(), expected.size() + 2 * text.size() + 1) << c.length;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin())) << c.length;
    if (c.length > 0) {
      EXPECT_EQ(bytes[expected.size()], 0x20);
      EXPECT_EQ(bytes[expected.size() + 1], 0x00);
    }

    Load(bytes, [&](CArchive& ar) {
      // Starts non-empty so that the zero-length case has to replace old contents, not just leave
      // them alone.
      CString loaded(u"previous");
      BYTE marker = 0;
      ar >> loaded >> marker;
      EXPECT_EQ(loaded.GetLength(), c.length);
      EXPECT_TRUE(loaded == original) << c.length;
      EXPECT_EQ(marker, 0x5A);
    });
  }
}

// In the first case 0x80 and 0xE9 are windows-1252 bytes for the euro sign and e acute. The third
// uses the 0xFF escape with a WORD length of 2. The fourth is a lone high surrogate, which has to
// come through unchanged.
TEST(CArchive, ReadsEightBitStringsAndRejectsTruncatedOnes) {
  struct Case {
    Bytes bytes;
    std::u16string text;
  } cases[] = {
      {{0x03, 'a', 0x80, 0xE9}, u"a\u20AC\u00E9"},
      {{0x00}, u""},
      {{0xFF, 0x02, 0x00, 'o', 'k'}, u"ok"},
      {{0xFF, 0xFE, 0xFF, 0x01, 0x3D, 0xD8}, u"\xD83D"},
  };
  for (const Case& c : cases) {
    Load(c.bytes, [&](CArchive& ar) {
      CString loaded;
      ar >> loaded;
      EXPECT_EQ(std::u16string(loaded.View()), c.text);
      // Nothing may be left over, so a length or prefix read too short is noticed too.
      EXPECT_TRUE(ar.IsBufferEmpty());
    });
  }
  // A length running past the end of the stream.
  const Bytes truncated = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0};
  // After the mark come FF, FFFF and the DWORD 0x7FFFFFFF, so the string claims over two thousand
  // million units while one follows. The expected result is endOfFile.
  EXPECT_EQ(ArchiveCause([&] {
              Load(truncated, [](CArchive& ar) {
                CString loaded;
                ar >> loaded;
              });
            }),
            CArchiveException::endOfFile);
}

TEST(CArchive, NumbersAndCountsAreLittleEndian) {
  const Bytes bytes = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(1) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2) << static_cast<DWORD>(0x04050607)
       << static_cast<LONGLONG>(-3) << static_cast<ULONGLONG>(0x08090A0B0C0D0E0Full) << 1.5f << 2.25 << true
       << static_cast<short>(-4) << u'\u20AC' << 'c';
    // A plain count of 0xFFFE still fits the WORD form, unlike a string length, where that value
    // is taken by the mark. 0xFFFF is the first to need the DWORD, and 2^32 needs both escapes and
    // eight bytes, 14 in all.
    for (DWORD_PTR count : {DWORD_PTR{0xFFFE}, DWORD_PTR{0xFFFF}, DWORD_PTR{0x100000000}}) ar.WriteCount(count);
  });
  const Bytes expected = {
      0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x00, 0x00, 0xC0, 0x3F, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x40, 0x01, 0xFC, 0xFF, 0xAC, 0x20, 'c',  0xFE, 0xFF,  // count 0xFFFE
      0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,                                                        // count 0xFFFF
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                                                        // count 2^32 ...
      0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
  };
  // Comparing the whole vector also fixes the width of each type: bool takes one byte, LONG four,
  // and 1.5f is 0x3FC00000, stored as 00 00 C0 3F.
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    BYTE b;
    WORD w;
    LONG l;
    DWORD dw;
    LONGLONG ll;
    ULONGLONG ull;
    float f;
    double d;
    bool flag;
    short s;
    char16_t ch;
    char c;
    ar >> b >> w >> l >> dw >> ll >> ull >> f >> d >> flag >> s >> ch >> c;
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w, 0x0203);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(dw, 0x04050607u);
    EXPECT_EQ(ll, -3);
    EXPECT_EQ(ull, 0x08090A0B0C0D0E0Full);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.25);
    EXPECT_TRUE(flag);
    EXPECT_EQ(s, -4);
    EXPECT_EQ(ch, u'\u20AC');
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(ar.ReadCount(), 0xFFFEu);
    EXPECT_EQ(ar.ReadCount(), 0xFFFFu);
    EXPECT_EQ(ar.ReadCount(), 0x100000000u);
    // The last count used up the stream, so even one more byte has to fail.
    EXPECT_EQ(ArchiveCause([&] { ar >> b; }), CArchiveException::endOfFile);
    // The mode is checked before the buffer is touched, so the wrong direction throws whatever the
    // buffer holds.
    EXPECT_EQ(ArchiveCause([&] { ar << b; }), CArchiveException::readOnly);
  });
  pl::MemoryByteStream stream;
  CArchive storing(&stream, CArchive::store);
  // Can stay unset, as the mode check throws before anything is stored in it.
  WORD w;
  EXPECT_EQ(ArchiveCause([&] { storing >> w; }), CArchiveException::writeOnly);
}

TEST(CArchive, ReadsTextLines) {
  // Holds each kind of line ending. The "\r\n\n" after "four" gives one empty line, and "last" has
  // no ending but still counts as a line.
  const CString text(u"one\r\ntwo\nthree\rfour\r\n\nlast");
  const Bytes bytes = Store([&](CArchive& ar) { ar.WriteString(text); });
  // Two bytes per unit and nothing else: no mark, length or terminator is written.
  EXPECT_EQ(bytes.size(), 2u * text.GetLength());
  Load(bytes, [](CArchive& ar) {
    std::vector<CString> lines;
    CString line;
    while (ar.ReadString(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<CString>{u"one", u"two", u"three", u"four", u"", u"last"}));
  });
  Load(bytes, [](CArchive& ar) {
    // Room for three units and the terminator, matching the largest nMax passed below.
    char16_t buffer[4];
    EXPECT_EQ(std::u16string(ar.ReadString(buffer, 3)), u"one");
    // The call before stopped at its limit of 3 units, before it reached the line ending. This one
    // finds only "\r\n" and so returns an empty line, and the next starts at "two".
    EXPECT_EQ(std::u16string(ar.ReadString(buffer, 3)), u"");
    EXPECT_EQ(std::u16string(ar.ReadString(buffer, 2)), u"tw");
  });
  Load({}, [](CArchive& ar) {
    char16_t buffer[4];
    CString line(u"x");
    EXPECT_FALSE(ar.ReadString(line));
    // The old contents are cleared even when FALSE is returned.
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(ar.ReadString(buffer, 3), nullptr);
  });
}

// A small object graph: owned children, a non-owning peer reference that may
// point anywhere in the graph, and a subclass whose schema grew.
class CGraphNode : public CObject {
  DECLARE_SERIAL(CGraphNode)

 public:
  // Deletes the children but not m_pPeer, which may be the parent or a sibling that has its own
  // owner. Children therefore have to be allocated with new and appear in one list only.
  ~CGraphNode() override {
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) delete m_children[i];
  }
  // Children go before the node's own fields, so a root's name lands at the end of the bytes. Both
  // directions have to keep this order; m_children picks its direction from the archive by itself.
  void Serialize(CArchive& ar) override {
    m_children.Serialize(ar);
    if (ar.IsStoring()) {
      ar << m_name << m_pPeer;
    } else {
      ar >> m_name >> m_pPeer;
    }
  }

  CString m_name;
  CObArray m_children;
  CGraphNode* m_pPeer = nullptr;
};
// Schema 1 without the versionable flag: data carrying another schema number is refused with
// badSchema before Serialize could adapt to it.
IMPLEMENT_SERIAL(CGraphNode, CObject, 1)

class CGraphLeaf : public CGraphNode {
  DECLARE_SERIAL(CGraphLeaf)

 public:
  // The base part comes first in both directions, and m_weight is the last four bytes of a leaf.
  void Serialize(CArchive& ar) override {
    CGraphNode::Serialize(ar);
    if (ar.IsStoring()) {
      ar << m_weight;
      return;
    }
    // The archive gives the schema once and then -1, so it is kept here. As a UINT, -1 would pass
    // the test below and read a weight that older data lacks.
    m_loadedSchema = ar.GetObjectSchema();
    if (m_loadedSchema >= 2) ar >> m_weight;
  }

  LONG m_weight = 0;
  UINT m_loadedSchema = 0;
};
// The flag lets Serialize see older schemas. It is not part of the stored number, which appears in
// the bytes as 02 00.
IMPLEMENT_SERIAL(CGraphLeaf, CGraphNode, VERSIONABLE_SCHEMA | 2)

class CUnsaved : public CObject {
  // Has runtime class information but no schema, which makes it a class the archive must refuse to
  // store.
  DECLARE_DYNAMIC(CUnsaved)
};
IMPLEMENT_DYNAMIC(CUnsaved, CObject)

TEST(CArchive, ObjectGraphsRoundTripWithClassTagsAndBackReferences) {
  CGraphNode root;
  root.m_name = u"root";
  auto* leafA = new CGraphLeaf;
  leafA->m_name = u"a";
  leafA->m_weight = 7;
  auto* leafB = new CGraphLeaf;
  leafB->m_name = u"b";
  leafB->m_pPeer = leafA;
  // Points back at an object whose own Serialize is still running when leaf a is written, so it
  // works only if an object gets its index before its contents are handled.
  leafA->m_pPeer = &root;
  root.m_children.Add(leafA);
  root.m_children.Add(leafB);

  const Bytes bytes = Store([&](CArchive& ar) { ar << &root; });
  // Map indexes: 1 class CGraphNode, 2 root, 3 class CGraphLeaf, 4 leaf a,
  // 5 leaf b. A new class is 0xFFFF, schema, name length, name; a known class
  // is 0x8000 | index; an object seen before is its index.
  const Bytes expected = {
      0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C', 'G',  'r', 'a',  'p', 'h',  'N', 'o', 'd', 'e',  // root's class
      0x02, 0x00,                                                                               // root's children
      0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00, 'C', 'G',  'r', 'a',  'p', 'h',  'L', 'e', 'a', 'f',  // leaf a's class
      0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0x00,                                            // no children, "a"
      0x02, 0x00,                                                                               // peer: root
      0x07, 0x00, 0x00, 0x00,                                                                   // weight
      0x03, 0x80,                                                                               // leaf b's class
      0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'b', 0x00,                                            // no children, "b"
      0x04, 0x00,                                                                               // peer: leaf a
      0x00, 0x00, 0x00, 0x00,                                                                   // weight
      0xFF, 0xFE, 0xFF, 0x04, 'r',  0x00, 'o', 0x00, 'o', 0x00, 't', 0x00,                      // "root"
      0x00, 0x00,                                                                               // no peer
  };
  EXPECT_EQ(bytes, expected);

  Load(bytes, [](CArchive& ar) {
    CGraphNode* loaded = nullptr;
    ar >> loaded;
    // Takes ownership before the first ASSERT, so a failed check still frees the graph; the root's
    // destructor frees the leaves.
    std::unique_ptr<CGraphNode> owner(loaded);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CGraphNode));
    EXPECT_EQ(loaded->m_name, u"root");
    ASSERT_EQ(loaded->m_children.GetSize(), 2);
    auto* a = STATIC_DOWNCAST(CGraphLeaf, loaded->m_children[0]);
    auto* b = STATIC_DOWNCAST(CGraphLeaf, loaded->m_children[1]);
    EXPECT_EQ(a->m_weight, 7);
    EXPECT_EQ(a->m_loadedSchema, 2u);
    // Compares addresses: the back-reference has to yield the very object being loaded, not a copy
    // of it.
    EXPECT_EQ(a->m_pPeer, loaded);
    EXPECT_EQ(b->m_pPeer, a);
    EXPECT_EQ(loaded->m_pPeer, nullptr);
  });
}

TEST(CArchive, RejectsWrongClassesAndSchemas) {
  CGraphLeaf leaf;
  leaf.m_name = u"x";
  leaf.m_weight = 3;
  const Bytes bytes = Store([&](CArchive& ar) { ar << &leaf; });

  // An older writer's schema 1 is accepted by the versionable class.
  Bytes older = bytes;
  // Bytes 0 and 1 are the new-class tag, so byte 2 is the low byte of the schema.
  older[2] = 0x01;
  // Schema 1 has no weight, so the trailing LONG goes. The loaded leaf then keeps its default 0
  // instead of the stored 3.
  older.resize(older.size() - 4);
  Load(older, [](CArchive& ar) {
    CGraphNode* loaded = nullptr;
    ar >> loaded;
    std::unique_ptr<CGraphNode> owner(loaded);
    auto* leaf = DYNAMIC_DOWNCAST(CGraphLeaf, loaded);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->m_loadedSchema, 1u);
    EXPECT_EQ(leaf->m_weight, 0);
  });

  // Gives the cause of the failure, or -1 with the object deleted if the bytes load after all.
  const auto loadNode = [](const Bytes& data) {
    return ArchiveCause([&] {
      Load(data, [](CArchive& ar) {
        CGraphNode* loaded = nullptr;
        ar >> loaded;
        delete loaded;
      });
    });
  };
  Bytes unknown = bytes;
  // The name starts at offset 6, after the tag, schema and name length of two bytes each.
  unknown[6] = 'X';  // "XGraphLeaf"
  EXPECT_EQ(loadNode(unknown), CArchiveException::badClass);

  const Bytes node = Store([](CArchive& ar) {
    CGraphNode n;
    ar << &n;
  });
  Bytes badSchema = node;
  badSchema[2] = 0x05;
  EXPECT_EQ(loadNode(badSchema), CArchiveException::badSchema);
  // The WORD 0x0009 has no class bit, so it refers to object 9, and nothing has been loaded yet.
  // The next case, 0x8005, refers to class 5 in the same way.
  EXPECT_EQ(loadNode({0x09, 0x00}), CArchiveException::badIndex);
  EXPECT_EQ(loadNode({0x05, 0x80}), CArchiveException::badIndex);
  // Cuts the last byte of the weight, leaving three of the four bytes needed.
  EXPECT_EQ(loadNode(Bytes(bytes.begin(), bytes.end() - 1)), CArchiveException::endOfFile);

  // A leaf where only strings were asked for.
  EXPECT_EQ(ArchiveCause([&] { Load(bytes, [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CStringArray)); }); }),
            CArchiveException::badClass);

  // Needs its own handler because ArchiveCause does not catch CNotSupportedException.
  try {
    Store([](CArchive& ar) {
      CUnsaved unsaved;
      ar << &unsaved;
    });
    ADD_FAILURE() << "a class without a schema was written";
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
}

TEST(CArchive, CollectionsSerialiseInTheFrameworkLayout) {
  CStringArray strings;
  strings.Add(u"a");
  strings.Add(u"\u00E9t\u00E9");
  CDWordArray numbers;
  // 70000 items are too many for a WORD count, and their 280000 bytes are far more than the
  // default buffer of 4096.
  for (DWORD i = 0; i < 70000; ++i) numbers.Add(i * 3);
  CStringList list;
  list.AddTail(u"x");
  list.AddTail(u"y");
  CMapStringToString map;
  for (const char16_t* key : {u"alpha", u"beta", u"gamma"}) map[key] = CString(key) + u"=";

  const Bytes bytes = Store([&](CArchive& ar) {
    strings.Serialize(ar);
    numbers.Serialize(ar);
    list.Serialize(ar);
    map.Serialize(ar);
  });
  const Bytes stringsBytes = {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'a',  0x00, 0xFF,
                              0xFE, 0xFF, 0x03, 0xE9, 0x00, 't',  0x00, 0xE9, 0x00};
  // Only the strings and the head of the numbers are compared byte by byte; the list and the map
  // are checked by loading them back.
  EXPECT_TRUE(std::equal(stringsBytes.begin(), stringsBytes.end(), bytes.begin()));
  // 70000 numbers: the 0xFFFF escape, a DWORD count, then the raw DWORDs.
  const Bytes numbersHead = {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00};
  EXPECT_TRUE(std::equal(numbersHead.begin(), numbersHead.end(), bytes.begin() + stringsBytes.size()));

  Load(bytes, [&](CArchive& ar) {
    CStringArray strings2;
    CDWordArray numbers2;
    CStringList list2;
    CMapStringToString map2;
    // Serialize is called directly, with no class tags in between, so the collections have to be
    // read in the order they were stored.
    strings2.Serialize(ar);
    numbers2.Serialize(ar);
    list2.Serialize(ar);
    map2.Serialize(ar);
    ASSERT_EQ(strings2.GetSize(), 2);
    EXPECT_EQ(strings2[1], u"\u00E9t\u00E9");
    ASSERT_EQ(numbers2.GetSize(), 70000);
    EXPECT_EQ(numbers2[69999], 69999u * 3);
    EXPECT_EQ(list2.GetTail(), u"y");
    EXPECT_EQ(map2.GetCount(), 3);
    CString value;
    EXPECT_TRUE(map2.Lookup(u"gamma", value));
    EXPECT_EQ(value, u"gamma=");
  });

  CPtrArray pointers;
  try {
    // The array is empty, so the refusal does not depend on there being a pointer to write.
    Store([&](CArchive& ar) { pointers.Serialize(ar); });
    ADD_FAILURE() << "pointers were archived";
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
}

TEST(CArchive, WorksOverFilesAndGivesBackUnreadBytes) {
  // A writable array, since mkdtemp replaces the trailing X characters in place.
  char pattern[] = "/tmp/quillory-archive-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder(pattern);
  const CString path(pl::FromUtf8((folder / "data.bin").string()));

  pl::FileByteStream file;
  ASSERT_TRUE(file.Open(path, pl::FileByteStream::modeCreate));
  {
    // The buffer holds 32 LONGs, so 1000 of them force many flushes before the destructor writes
    // the rest.
    CArchive ar(&file, CArchive::store, 128);
    for (int i = 0; i < 1000; ++i) ar << static_cast<LONG>(i);
    ar << CString(u"end");
  }  // the destructor flushes
  // 1000 LONGs, then the string's 3-byte mark and 1-byte length, then three units of two bytes.
  EXPECT_EQ(file.GetLength(), 4000u + 4u + 6u);

  file.Seek(0, pl::ByteStream::begin);
  {
    CArchive ar(&file, CArchive::load, 128);
    LONG value = -1;
    for (int i = 0; i < 10; ++i) ar >> value;
    EXPECT_EQ(value, 9);
    // Reading fills the buffer beyond the ten values used; closing hands the unread part back, so
    // the file position ends at 10 * 4 = 40.
    ar.Close();
  }
  EXPECT_EQ(file.Seek(0, pl::ByteStream::current), 40u);
  {
    // Carries on from byte 40, so the first value read is 10 and the last of the 990 is 999.
    CArchive ar(&file, CArchive::load);
    std::vector<LONG> rest(990);
    EXPECT_EQ(ar.Read(rest.data(), 990 * 4), 990u * 4);
    EXPECT_EQ(rest[989], 999);
    CString tail;
    ar >> tail;
    EXPECT_EQ(tail, u"end");
    BYTE past;
    EXPECT_EQ(ArchiveCause([&] { ar >> past; }), CArchiveException::endOfFile);
  }
  file.Close();

  pl::FileByteStream missing;
  // The parent folder is missing as well, and the error expected is still ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(missing.Open(pl::FromUtf8((folder / "none" / "x").string()).c_str(), pl::FileByteStream::modeRead));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  std::filesystem::remove_all(folder);
}

}  // namespace
