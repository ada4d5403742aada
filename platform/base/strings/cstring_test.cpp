/*
 * Pins down the observable behaviour of the UTF-16 CString and the 8-bit CStringA through their
 * public calls. Many tests hold a local table of inputs and expected results and run one loop over
 * it, so a new edge case is usually one more row. The editing and buffer tests instead run a chain
 * of calls on one string, where each expectation depends on the steps before it. The resource test
 * also swaps a loader that lives outside the string object and has to put it back.
 */
#include "platform/base/strings/cstring.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

// Failure messages go to a narrow stream, so UTF-16 text is converted before it is printed.
std::string Show(const CString& s) { return pl::ToUtf8(s); }

TEST(CString, ConstructsFromEveryForm) {
  EXPECT_EQ(CString(u"abc").GetLength(), 3);
  EXPECT_EQ(CString("caf\xC3\xA9"), u"caf\u00e9");  // narrow text is UTF-8
  EXPECT_EQ(CString(u'x', 3), u"xxx");
  EXPECT_EQ(CString(u'x', -2), u"");
  EXPECT_EQ(CString(u"abcdef", 2), u"ab");
  EXPECT_EQ(CString(static_cast<const char16_t*>(nullptr)), u"");
  // The explicit length of 3 must win over the zero in the middle; a constructor that scanned for
  // a terminator would stop at length 1.
  const char16_t with_nul[] = {u'a', 0, u'b'};
  CString embedded(with_nul, 3);
  EXPECT_EQ(embedded.GetLength(), 3);
  EXPECT_EQ(embedded.GetString()[3], 0) << "always terminated";
  EXPECT_EQ(CStringA(u"\u00e9"), "\xC3\xA9");
  EXPECT_TRUE(CString().IsEmpty());
}

TEST(CString, ConcatenatesAndCompares) {
  CString a(u"ab");
  const CString b = a + u"cd" + u'e' + CString(u"f");
  EXPECT_EQ(b, u"abcdef");
  EXPECT_EQ(u"<" + a + u">", u"<ab>");
  a += u'!';
  a += CString(u"?");
  EXPECT_EQ(a, u"ab!?");
  EXPECT_TRUE(CString(u"a") < CString(u"b"));
  // Code unit values decide: B is 0x42 and a is 0x61.
  EXPECT_TRUE(CString(u"B") < u"a") << "ordinal";
  EXPECT_TRUE(CString(u"x") != u"y");
  // The exact values -1, 1 and 0 are asserted, so returning some other negative or positive number
  // would fail.
  EXPECT_EQ(CString(u"abc").Compare(u"abd"), -1);
  EXPECT_EQ(CString(u"abd").Compare(u"abc"), 1);
  EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
}

// Equality here needs full case folding, not a unit-by-unit mapping: sharp s folds to two letters,
// so the six units of the first spelling match the seven of STRASSE. The Deseret row needs
// surrogate pairs decoded before folding.
TEST(CString, CompareNoCaseFoldsFullUnicode) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  } cases[] = {
      {u"caf\u00e9", u"CAF\u00c9", 0},
      {u"\u03a3\u03b1\u03c2", u"\u03c3\u0391\u03a3", 0},  // final sigma folds with the others
      {u"Stra\u00dfe", u"STRASSE", 0},
      {u"abc", u"ABD", -1},
      {u"b", u"A", 1},
      {u"", u"", 0},
      {u"\U00010400", u"\U00010428", 0},  // Deseret, beyond the BMP
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.expected) << Show(c.a) << " vs " << Show(c.b);
  }
  EXPECT_EQ(CStringA("ABC").CompareNoCase("abc"), 0);
}

// Only the sign, or being non-zero, is asserted for Collate where the strings differ. Case still
// separates abc from ABC there, and stops doing so in CollateNoCase.
TEST(CString, CollateOrdersLinguistically) {
  EXPECT_LT(CString(u"apple").Collate(u"Banana"), 0);
  EXPECT_LT(CString(u"Banana").Compare(u"apple"), 0) << "ordinal puts capitals first";
  EXPECT_NE(CString(u"abc").Collate(u"ABC"), 0);
  EXPECT_EQ(CString(u"abc").CollateNoCase(u"ABC"), 0);
}

// Out-of-range positions and counts yield a shorter or empty string, not an error. A negative
// start becomes 0 before the count is applied, so Mid(-2, 3) gives all of "abc" and not just "a".
TEST(CString, SubstringsClampLikeTheFramework) {
  const CString s(u"abcdef");
  struct Case {
    CString actual;
    const char16_t* expected;
  } cases[] = {
      {s.Mid(2), u"cdef"},   {s.Mid(2, 3), u"cde"}, {s.Mid(-3), u"abcdef"},   {s.Mid(-2, 3), u"abc"},
      {s.Mid(4, 10), u"ef"}, {s.Mid(6), u""},       {s.Mid(10), u""},         {s.Mid(10, 2), u""},
      {s.Mid(1, -1), u""},   {s.Left(2), u"ab"},    {s.Left(-1), u""},        {s.Left(99), u"abcdef"},
      {s.Right(2), u"ef"},   {s.Right(-5), u""},    {s.Right(99), u"abcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << Show(c.actual);
  // Positions count UTF-16 units, so a pair can be cut as the framework would.
  const CString pair(u"a\U0001F600b");
  // One unit for a, two for the pair and one for b make 4. Left(2) therefore ends in half a pair,
  // and b sits at index 3.
  EXPECT_EQ(pair.GetLength(), 4);
  EXPECT_EQ(pair.Left(2).GetLength(), 2);
  EXPECT_EQ(pair.Mid(3), u"b");
}

TEST(CString, FindsCharactersAndText) {
  const CString s(u"abcabc");
  // A start equal to the length is still valid for an empty pattern, so Find(u"", 6) gives 6 while
  // 7 gives -1. A negative start finds nothing; it is not clamped to 0 as in Mid.
  struct Case {
    int actual;
    int expected;
  } cases[] = {
      {s.Find(u'b'), 1},         {s.Find(u'b', 2), 4},    {s.Find(u'z'), -1},       {s.Find(u'a', 6), -1},
      {s.Find(u'a', -1), -1},    {s.Find(u"ca"), 2},      {s.Find(u"bc", 2), 4},    {s.Find(u"bc", 5), -1},
      {s.Find(u"", 6), 6},       {s.Find(u"", 7), -1},    {s.Find(u"x", 99), -1},   {s.ReverseFind(u'a'), 3},
      {s.ReverseFind(u'q'), -1}, {s.FindOneOf(u"xc"), 2}, {s.FindOneOf(u"xy"), -1}, {s.FindOneOf(u""), -1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

TEST(CString, SpansAndTokens) {
  const CString s(u"123abc456");
  EXPECT_EQ(s.SpanIncluding(u"0123456789"), u"123");
  EXPECT_EQ(s.SpanIncluding(u"x"), u"");
  EXPECT_EQ(s.SpanExcluding(u"ab"), u"123");
  EXPECT_EQ(s.SpanExcluding(u"xyz"), u"123abc456");

  // Leading, doubled and trailing delimiters produce no empty tokens, and an empty delimiter set
  // returns the whole text as one token.
  struct Case {
    const char16_t* text;
    const char16_t* delimiters;
    std::vector<std::u16string> tokens;
  } cases[] = {
      {u",a,,b;c,", u",;", {u"a", u"b", u"c"}},
      {u"one two", u" ", {u"one", u"two"}},
      {u",,,", u",", {}},
      {u"", u",", {}},
      {u"whole", u"", {u"whole"}},
  };
  for (const auto& c : cases) {
    const CString text(c.text);
    std::vector<std::u16string> tokens;
    int start = 0;
    // Tokenize moves start forward and sets it to -1 when no token is left. The guard bounds the
    // loop, so a Tokenize that never got there would fail the check on start below instead of
    // hanging the test.
    for (int guard = 0; guard < 10; ++guard) {
      const CString token = text.Tokenize(c.delimiters, start);
      if (start == -1) {
        EXPECT_TRUE(token.IsEmpty());
        break;
      }
      tokens.emplace_back(token.View());
    }
    EXPECT_EQ(start, -1) << Show(c.text);
    EXPECT_EQ(tokens, c.tokens) << Show(c.text);
  }
  // A finished position stays finished: calling again with -1 returns an empty token and leaves
  // start alone.
  int start = -1;
  EXPECT_EQ(CString(u"a,b").Tokenize(u",", start), u"");
  EXPECT_EQ(start, -1);
}

// The search resumes after each match in the original text: in "aaa" the match at 0 uses two
// letters, leaving one a, hence "ba". Replacement text is not searched again, or "aaaa" would
// shrink past "aa". An empty pattern matches nothing.
TEST(CString, ReplaceCountsNonOverlappingMatches) {
  struct Case {
    const char16_t* text;
    const char16_t* from;
    const char16_t* to;
    int count;
    const char16_t* expected;
  } cases[] = {
      {u"aaa", u"aa", u"b", 1, u"ba"}, {u"aaaa", u"aa", u"a", 2, u"aa"}, {u"abab", u"ab", u"", 2, u""},
      {u"abc", u"x", u"y", 0, u"abc"}, {u"abc", u"", u"y", 0, u"abc"},   {u"a.b.c", u".", u"::", 2, u"a::b::c"},
  };
  for (const auto& c : cases) {
    CString s(c.text);
    EXPECT_EQ(s.Replace(c.from, c.to), c.count) << Show(c.text);
    EXPECT_EQ(s, c.expected) << Show(c.text);
  }
  CString s(u"banana");
  EXPECT_EQ(s.Replace(u'a', u'o'), 3);
  EXPECT_EQ(s, u"bonono");
  // Replacing a character with itself reports 0, although the string holds three of them.
  EXPECT_EQ(s.Replace(u'o', u'o'), 0);
  CString self(u"xy");
  EXPECT_EQ(self.Replace(self, u"z"), 1) << "pattern taken from the string itself";
  EXPECT_EQ(self, u"z");
}

// Remove returns how many characters it took out, whereas Insert and Delete return the new length.
// Insert positions are clamped to the ends, so 99 appends and -5 prepends; a Delete that starts
// past the end or has a negative count changes nothing.
TEST(CString, EditsInPlace) {
  CString s(u"hello");
  EXPECT_EQ(s.Remove(u'l'), 2);
  EXPECT_EQ(s, u"heo");
  EXPECT_EQ(s.Insert(1, u'X'), 4);
  EXPECT_EQ(s.Insert(99, u"!!"), 6);
  EXPECT_EQ(s.Insert(-5, u"<"), 7);
  EXPECT_EQ(s, u"<hXeo!!");
  EXPECT_EQ(s.Delete(1, 2), 5);
  EXPECT_EQ(s, u"<eo!!");
  EXPECT_EQ(s.Delete(3, 99), 3);
  EXPECT_EQ(s.Delete(9), 3);
  EXPECT_EQ(s.Delete(0, -1), 3);
  EXPECT_EQ(s, u"<eo");
  s.SetAt(0, u'>');
  EXPECT_EQ(s.GetAt(0), u'>');
  EXPECT_EQ(s[2], u'o');
  // Reading at the length gives the terminator and reading at -1 gives 0; the SetAt calls below at
  // those same positions must leave the text untouched.
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(s.GetAt(-1), 0);
  s.SetAt(3, u'x');
  s.SetAt(-1, u'x');
  EXPECT_EQ(s, u">eo");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, CaseMappingKeepsLengthAndPairs) {
  struct Case {
    const char16_t* text;
    const char16_t* upper;
    const char16_t* lower;
  } cases[] = {
      {u"Caf\u00e9 \u03a3x", u"CAF\u00c9 \u03a3X", u"caf\u00e9 \u03c3x"},
      {u"Stra\u00dfe", u"STRA\u00dfE", u"stra\u00dfe"},  // simple mapping: same length
      {u"a\U00010428b\U0001F600", u"A\U00010400B\U0001F600", u"a\U00010428b\U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CString(c.text).MakeUpper(), c.upper) << Show(c.text);
    EXPECT_EQ(CString(c.text).MakeLower(), c.lower) << Show(c.text);
  }
  CString lone(u"a\xD800z");
  EXPECT_EQ(lone.MakeUpper(), u"A\xD800Z");
  EXPECT_EQ(CStringA("Caf\xC3\xA9").MakeUpper(), "CAF\xC3\xA9") << "8-bit strings map ASCII only";
}

// Reversing unit by unit would put the low surrogate before the high one, so each pair has to move
// as a whole.
TEST(CString, ReverseKeepsSurrogatePairs) {
  EXPECT_EQ(CString(u"ab\U0001F600c").MakeReverse(), u"c\U0001F600ba");
  EXPECT_EQ(CString(u"\U0001F600\U0001F601").MakeReverse(), u"\U0001F601\U0001F600");
  EXPECT_EQ(CString(u"").MakeReverse(), u"");
  EXPECT_EQ(CStringA("abc").MakeReverse(), "cba");
}

// Without an argument whitespace is trimmed, including the ideographic space U+3000; with one,
// just the given character or set. An empty set therefore trims nothing, unlike no argument.
TEST(CString, TrimsWhitespaceCharactersAndSets) {
  struct Case {
    CString actual;
    const char16_t* expected;
  } cases[] = {
      {CString(u" \t\r\n x y \u3000").Trim(), u"x y"},
      {CString(u"  x ").TrimLeft(), u"x "},
      {CString(u"  x ").TrimRight(), u"  x"},
      {CString(u"   ").Trim(), u""},
      {CString(u"xxaxx").Trim(u'x'), u"a"},
      {CString(u"xxaxx").TrimLeft(u'x'), u"axx"},
      {CString(u"xxaxx").TrimRight(u'x'), u"xxa"},
      {CString(u"xxxx").TrimRight(u'x'), u""},
      {CString(u"<[a]>").Trim(u"<>[]"), u"a"},
      {CString(u"<[a]>").TrimLeft(u"<["), u"a]>"},
      {CString(u"<[a]>").TrimRight(u""), u"<[a]>"},
      {CString(u" \U0001F600 ").Trim(), u"\U0001F600"},
      {CString(u"\U0001F600x\U0001F600").Trim(u'x'), u"\U0001F600x\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << Show(c.actual);
  EXPECT_EQ(CStringA("  a b\t").Trim(), "a b");
}

TEST(CString, BufferAccessWritesThrough) {
  CString s(u"ab");
  char16_t* buffer = s.GetBuffer(10);
  ASSERT_EQ(buffer[0], u'a');
  const char16_t text[] = u"hello";
  // Six units are five letters plus the terminator, which ReleaseBuffer() without a length needs
  // to find the new end.
  std::char_traits<char16_t>::copy(buffer, text, 6);
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"hello");
  EXPECT_GE(s.GetAllocLength(), 10);

  // Asking for 0 units still exposes the current text for writing; the explicit 3 then cuts
  // "Jello" to "Jel".
  buffer = s.GetBuffer(0);
  buffer[0] = u'J';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, u"Jel");

  buffer = s.GetBufferSetLength(2);
  EXPECT_EQ(s.GetLength(), 2);
  s.ReleaseBuffer(99);
  EXPECT_EQ(s, u"Je") << "a length past the buffer is clamped";

  CString empty;
  // The zero written at index 0 makes the released length 0.
  empty.GetBuffer(4)[0] = 0;
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(CString, FormatsThroughTheTypedEngine) {
  CString s(u"x");
  // The argument refers to the text of s itself, so the result has to be complete before s is
  // overwritten. The same holds for appending s to itself below.
  s.Format(u"%s=%d", s, 42);
  EXPECT_EQ(s, u"x=42") << "the string may format itself";
  s.AppendFormat(u" %S", "\xC3\xA9");
  EXPECT_EQ(s, u"x=42 \u00e9");
  s.AppendFormat(u"%s", s);
  EXPECT_EQ(s, u"x=42 \u00e9x=42 \u00e9");
  // "3.1" is filled with zeros to width 5, and text passed to %d yields the error marker.
  EXPECT_EQ(pl::Format(u"%05.1f|%d", 3.14159, CString(u"no")), u"003.1|<?>");

  CStringA a;
  a.Format("%s-%S-%d", CStringA("n"), CString(u"\u00e9"), 7);
  EXPECT_EQ(a, "n-\xC3\xA9-7");

  CString message;
  // %2 defaults to a string insert and %1!d! prints the integer; %n adds the line break, and %0
  // ends the output, so " dropped" is not written.
  message.FormatMessage(u"%2 of %1!d!%n%0 dropped", 3, CString(u"two"));
  EXPECT_EQ(message, u"two of 3\r\n");
}

// Knows the single id 7 and leaves text alone for others.
bool TestLoader(HINSTANCE, UINT id, std::u16string& text) {
  if (id != 7) return false;
  text = u"seven \u00e9";
  return true;
}

// A failed load, with no loader or an unknown id, must keep the old contents. The checks are
// EXPECT and not ASSERT, so a failed one does not return early and the saved loader is still
// restored at the end.
TEST(CString, LoadsStringsThroughTheInstalledLoader) {
  CString s(u"keep");
  const pl::StringResourceLoader savedLoader = pl::SetStringResourceLoader(nullptr);
  EXPECT_FALSE(s.LoadString(7));
  EXPECT_EQ(s, u"keep");
  pl::SetStringResourceLoader(TestLoader);
  EXPECT_FALSE(s.LoadString(8));
  EXPECT_EQ(s, u"keep");
  EXPECT_TRUE(s.LoadString(7));
  EXPECT_EQ(s, u"seven \u00e9");
  CStringA a;
  EXPECT_TRUE(a.LoadString(7));
  EXPECT_EQ(a, "seven \xC3\xA9");
  // This needs TestLoader to be installed still, because the constructor resolves the small
  // pointer value as id 7.
  EXPECT_EQ(CString(reinterpret_cast<const char16_t*>(7)), u"seven \u00e9") << "resource id as pointer";
  pl::SetStringResourceLoader(savedLoader);
}

TEST(CString, HashesAndConvertsAtTheEdges) {
  std::unordered_set<CString> set{CString(u"a"), CString(u"b"), CString(u"a")};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(set.count(CString(u"b")), 1u);
  EXPECT_EQ(pl::ToUtf8(CString(u"\u00e9")), "\xC3\xA9");
  EXPECT_EQ(pl::ToUtf8(std::u16string(u"x")), "x");
  EXPECT_EQ(pl::ToUtf16(CStringA("\xC3\xA9")), u"\u00e9");
  const CString held(u"abc");
  // The view measures the text up to its terminator, so this also checks that the converted
  // pointer is terminated.
  EXPECT_EQ(std::u16string_view(static_cast<LPCTSTR>(held)), u"abc");
}

TEST(CStringA, SharesTheCoreOperations) {
  CStringA s("key=value");
  EXPECT_EQ(s.GetLength(), 9);
  EXPECT_EQ(s.Find('='), 3);
  EXPECT_EQ(s.Left(3), "key");
  EXPECT_EQ(s.Mid(4), "value");
  EXPECT_EQ(s.Right(2), "ue");
  EXPECT_EQ(s.Mid(99), "");
  EXPECT_EQ(s.Replace("e", "E"), 2);
  EXPECT_EQ(s, "kEy=valuE");
}

}  // namespace
