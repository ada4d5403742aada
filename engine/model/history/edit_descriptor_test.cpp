/*
 * Checks how an edit descriptor turns an opcode and its values into a replayable script line, and
 * how two descriptors become one. The tests go from the opcode table, through formatting, parsing
 * and merging, to copying and the factory functions. Most compare the exact script text, so a
 * changed quote, escape or space in a template makes them fail. They share only the script prefix
 * and a small helper that builds a formatted descriptor, so each can run alone.
 */
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_descriptor_factories.h"
#include "engine/model/history/style_tables.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Prefix of the document scripts expected below. Command scripts start with tl.runCommand instead
// and are compared without it.
const CString kDom = u"tl.getDocumentDOM().";

// The end row has opcode -1. With 313 distinct opcodes and 312 the largest, the numbers 0 to 312
// leave no gap as long as none is negative, so a new opcode means changing all three figures here.
TEST(EditOpcodeTableTest, HoldsEachOpcodeOnceInOrderWithEndRow) {
  std::set<int> seen;
  const EditDescriptorInfo* row = EditOpcodeTable();
  for (; row->opcode != -1; ++row) EXPECT_TRUE(seen.insert(row->opcode).second) << row->opcode;
  EXPECT_EQ(seen.size(), 313u);
  EXPECT_EQ(*seen.rbegin(), 312);
  // Numbers outside the table are accepted: one past the end finds no row, and a negative one has
  // no flags.
  EXPECT_EQ(LookupEditOpcode(313), nullptr);
  EXPECT_EQ(GetEditOpcodeFlags(-5), 0u);
  EXPECT_EQ(GetEditOpcodeFlags(285), 0x400u);
  EXPECT_EQ(GetEditOpcodeFlags(234), 0x800002u);
  EXPECT_EQ(GetEditOpcodeFlags(196), 0x294006u);
  EXPECT_EQ(GetEditOpcodeFlags(15), 0xa0008u);
  EXPECT_EQ(LookupEditOpcode(122)->mergeKind, kEditMergeText);
}

// Each case gives the values passed, the script expected and the argument text expected. Defaults
// go into the script only: opcode 304 without values gives arrowUp(1, true) but an empty argument
// text. Escapes also belong to the script alone, so a line feed is written as \n there and stays a
// raw character in the arguments.
TEST(EditDescriptorTest, FormatsTemplatesWithOptionalAndDefaultValues) {
  struct Case {
    int opcode;
    std::vector<EditScriptArg> values;
    const char16_t* script;
    const char16_t* arguments;
  } cases[] = {
      {6, {}, u"backspaceKey();", u""},
      {6, {3}, u"backspaceKey(3);", u"3"},
      {23, {}, u"deleteKey();", u""},
      {304, {}, u"arrowUp(1, true);", u""},
      {304, {4}, u"arrowUp(4, true);", u"4"},
      {292, {2, true}, u"arrowLeft(2, true);", u"2, true"},
      {50, {-3, 7}, u"moveSelectionBy(-3, 7);", u"-3, 7"},
      {122, {u"\n"}, u"insertText('\\n');", u"\n"},
      {122, {u"a\rb"}, u"insertText('a\\rb');", u"a\rb"},
      {122, {u"it's \"x\" \\"}, u"insertText('it\\'s \\\"x\\\" \\\\');", u"it's \"x\" \\"},
      {118, {2, false}, u"insertTableRows(2, false);", u"2, false"},
  };
  for (const Case& c : cases) {
    EditDescriptor d(c.opcode);
    // An initializer_list cannot be made from a vector, so the sizes 0, 1 and 2 are spelled out. A
    // case with three values would reach the last branch and pass a count of 3 with two arguments;
    // it needs a branch of its own.
    d.FormatScript(static_cast<int>(c.values.size()),
                   c.values.empty()       ? std::initializer_list<EditScriptArg>{}
                   : c.values.size() == 1 ? std::initializer_list<EditScriptArg>{c.values[0]}
                                          : std::initializer_list<EditScriptArg>{c.values[0], c.values[1]});
    EXPECT_EQ(d.GetScriptText(), kDom + c.script) << c.opcode;
    EXPECT_EQ(d.GetArgumentText(), CString(c.arguments)) << c.opcode;
  }
}

// Opcode 0 has nothing to format, so a script set by hand outlives FormatScript. A descriptor
// built from an opcode alone still shows its raw placeholder, %*d, until FinishScript removes it.
// ConstructFromText quotes by parameter type: 12 stays bare for setTableRows, while h1 gets
// quotes.
TEST(EditDescriptorTest, ConstructionSetsDefaultsAndUnknownOpcodesChangeNothing) {
  EditDescriptor d;
  EXPECT_EQ(d.GetLabel(), CString(u"???"));
  EXPECT_EQ(d.GetOpcode(), 0);
  EXPECT_EQ(d.GetDisplayState(), 2);
  d.SetScriptText(u"keep");
  d.FormatScript(0, {});
  EXPECT_EQ(d.GetScriptText(), CString(u"keep"));
  EditDescriptor finished(6);
  EXPECT_EQ(finished.GetScriptText(), kDom + u"backspaceKey(%*d);");
  finished.FinishScript();
  EXPECT_EQ(finished.GetScriptText(), kDom + u"backspaceKey();");
  EditDescriptor fromText;
  fromText.ConstructFromText(116, u"12");
  EXPECT_EQ(fromText.GetScriptText(), kDom + u"setTableRows(12);");
  fromText.ConstructFromText(14, u"h1");
  EXPECT_EQ(fromText.GetScriptText(), kDom + u"setTextFormat('h1');");
}

// Parsing undoes the escaping, so the quote inside ro'ws does not end the first argument and the 5
// after it is still read as a number.
TEST(EditDescriptorTest, ParsesArgumentsBack) {
  EditDescriptor d(120);
  d.FormatScript(2, {u"ro'ws", 5});
  EditScriptValue values[2];
  EXPECT_EQ(d.ParseScriptArguments(2, values), 2);
  EXPECT_EQ(values[0].text, CString(u"ro'ws"));
  EXPECT_TRUE(values[1].read);
  EXPECT_EQ(values[1].number, 5);
}

EditDescriptor Formatted(int opcode, std::initializer_list<EditScriptArg> values) {
  EditDescriptor d(opcode);
  d.FormatScript(static_cast<int>(values.size()), values);
  return d;
}

TEST(EditDescriptorTest, MergesTextCountsAndCompoundSteps) {
  EditDescriptor typed = Formatted(122, {u"ab"});
  // The cast gives the temporary an address. It lives until the end of this statement, so
  // MergeWith may use the pointer only during the call.
  typed.MergeWith(&static_cast<const EditDescriptor&>(Formatted(122, {u"c"})));
  EXPECT_EQ(typed.GetScriptText(), kDom + u"insertText('abc');");
  EditDescriptor quoted = Formatted(122, {u"'a\n"});
  EditDescriptor more = Formatted(122, {u"\"b"});
  quoted.MergeWith(&more);
  EXPECT_EQ(quoted.GetScriptText(), kDom + u"insertText('\\'a\\n\\\"b');");

  // Keystroke by keystroke gives what formatting the whole text gives.
  const std::u16string typedText = u"it's \"x\"\n\\ \r ok";
  // Starts from an empty text and adds one character at a time. Merging must join the plain texts
  // and escape the result once; escaping what is already escaped would double the backslashes and
  // differ from the text formatted whole.
  EditDescriptor keystrokes = Formatted(122, {u""});
  for (char16_t c : typedText) {
    const char16_t one[] = {c, 0};
    keystrokes.MergeWith(&static_cast<const EditDescriptor&>(Formatted(122, {one})));
  }
  const EditDescriptor whole = Formatted(122, {typedText.c_str()});
  EXPECT_EQ(keystrokes.GetScriptText(), whole.GetScriptText());
  EXPECT_EQ(keystrokes.GetArgumentText(), whole.GetArgumentText());
  // Scripts set by hand are read back and formatted again.
  EditDescriptor handMade(122);
  // No arguments were ever formatted here, so the merge has to take the old text out of the
  // script. The double-quoted form is read as well, and the result is written back in single
  // quotes.
  handMade.SetScriptText(kDom + u"insertText(\"a\\\"\");");
  handMade.MergeWith(&static_cast<const EditDescriptor&>(Formatted(122, {u"b"})));
  EXPECT_EQ(handMade.GetScriptText(), kDom + u"insertText('a\\\"b');");
  EXPECT_EQ(handMade.GetArgumentText(), CString(u"a\"b"));
  EditDescriptor stale = Formatted(122, {u"a"});
  // Script and arguments disagree on purpose. The script wins: zz plus b gives zzb, and the
  // argument text is brought into line with it.
  stale.SetScriptText(kDom + u"insertText('zz');");
  stale.MergeWith(&static_cast<const EditDescriptor&>(Formatted(122, {u"b"})));
  EXPECT_EQ(stale.GetScriptText(), kDom + u"insertText('zzb');");
  EXPECT_EQ(stale.GetArgumentText(), CString(u"zzb"));

  // A backspace without a count stands for one, so two of them merge to a count of 2.
  EditDescriptor back = Formatted(6, {});
  EditDescriptor back2 = Formatted(6, {});
  back.MergeWith(&back2);
  EXPECT_EQ(back.GetScriptText(), kDom + u"backspaceKey(2);");

  EditDescriptor sealed = Formatted(6, {});
  sealed.SetNoMerge();
  EXPECT_FALSE(sealed.CanMergeWith(back2));

  // Different opcodes join into a compound step whose scripts are put together with a semicolon
  // and a line feed. The first script already ends in a semicolon, hence the two in a row. One
  // argument text cannot describe both, so it is emptied.
  EditDescriptor compound = Formatted(122, {u"x"});
  EditDescriptor indent(63);
  compound.MergeWith(&indent);
  EXPECT_EQ(compound.GetOpcode(), kEditOpcodeCompound);
  EXPECT_EQ(compound.GetScriptText(), kDom + u"insertText('x');;\n" + kDom + u"indent();");
  EXPECT_TRUE(compound.GetArgumentText().IsEmpty());
  // Opcode 234 adds nothing to the compound even though it carries a script, and neither does a
  // null pointer.
  EditDescriptor joined(234);
  joined.SetScriptText(u"other();");
  EditDescriptor before = compound;
  compound.MergeWith(&joined);
  EXPECT_TRUE(compound.Equals(before));
  compound.MergeWith(nullptr);
  EXPECT_TRUE(compound.Equals(before));
}

// Starts with the one reference the test itself holds. Release never deletes, so the object can
// live on the stack.
struct CountedObject : IEditAttachment {
  int refs = 1;
  void AddRef() override { ++refs; }
  void Release() override { --refs; }
};

// References add up as the test's own, a and b, making 3, then same and other, making 5; leaving
// the block gives back four. Assigning over a descriptor of equal opcode sets display state 1,
// over one of another opcode 2.
TEST(EditDescriptorTest, CopiesTakeReferencesAndSetDisplayState) {
  CountedObject object;
  {
    EditDescriptor a(122);
    a.SetAttachedObject(&object);
    EditDescriptor b(a);
    EXPECT_EQ(object.refs, 3);
    EXPECT_EQ(b.GetDisplayState(), 2);
    EXPECT_TRUE(b.Equals(a));
    EditDescriptor same(122);
    same = a;
    EXPECT_EQ(same.GetDisplayState(), 1);
    EditDescriptor other(6);
    other = a;
    EXPECT_EQ(other.GetDisplayState(), 2);
    EXPECT_EQ(object.refs, 5);
  }
  EXPECT_EQ(object.refs, 1);
}

// Similar calls can differ in opcode by value: width set to 10 is 216, width set to an empty text
// is 217. A resize without a width falls back to setting the height alone, as 214.
TEST(EditDescriptorFactoriesTest, PickTheOpcodeAndScriptForWhatChanged) {
  struct Case {
    EditDescriptor made;
    int opcode;
    const char16_t* script;
  } cases[] = {
      {MakeApplyCharacterMarkupDescriptor(TAG_B), 127, u"applyCharacterMarkup('b');"},
      {MakeApplyCharacterMarkupDescriptor(TAG_STRONG), 17, u"applyCharacterMarkup('STRONG');"},
      {MakeRemoveCharacterMarkupDescriptor(TAG_I), 131, u"removeCharacterMarkup('i');"},
      {MakeApplyFontMarkupDescriptor(ATTR_COLOR, u"#f00"), 136, u"applyFontMarkup('color', '#f00');"},
      {MakeRemoveFontMarkupDescriptor(ATTR_SIZE), 138, u"removeFontMarkup('size');"},
      {MakeApplyCssStyleDescriptor(ATTR_CLASS, u"big"), 108, u"applyCSSStyle('', 'big');"},
      {MakeApplyCssStyleDescriptor(ATTR_ID, u"x"), 108, u"applyCSSStyle('', 'x', 'id');"},
      {MakeSetAttributeDescriptor(ATTR_WIDTH, u"10", false), 216, u"setAttributeWithErrorChecking('width', '10');"},
      {MakeSetAttributeDescriptor(ATTR_WIDTH, u"", false), 217, u"setAttributeWithErrorChecking('width', '');"},
      {MakeSetAttributeDescriptor(ATTR_COLOR, u"red", true), 196, u"setAttributeWithErrorChecking('color', 'red');"},
      {MakeSetAttributeDescriptor(ATTR_COLOR, u"", false), 195, u"setAttributeWithErrorChecking('color', '');"},
      {MakeSetLayerPropertyDescriptor(STYLE_PROP_LEFT, u"10px"), 154,
       u"setAttributeWithErrorChecking('left', '10px');"},
      {MakeSetLayerPropertyDescriptor(STYLE_PROP_BACKGROUND_COLOR, u"#fff"), 202,
       u"setAttributeWithErrorChecking('bgcolor', '#fff');"},
      {MakeSetLayerPropertyDescriptor(STYLE_PROP_VISIBILITY, u"hidden"), 156,
       u"setAttributeWithErrorChecking('visibility', 'hidden');"},
      {MakeSetLayerPropertyDescriptor(STYLE_PROP_CLIP, u"rect(0 9 9 0)"), 194,
       u"setAttributeWithErrorChecking('clip', 'rect(0 9 9 0)');"},
      {MakeResizeDescriptor(u"5", u"6"), 182, u"resizeSelection('5', '6');"},
      {MakeResizeDescriptor(u"", u"6"), 214, u"setAttributeWithErrorChecking('height', '6');"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.made.GetOpcode(), c.opcode);
    EXPECT_EQ(c.made.GetScriptText(), kDom + c.script) << c.opcode;
  }
  EditDescriptor command = MakeRunCommandDescriptor(u"Sort Table");
  EXPECT_EQ(command.GetScriptText(), CString(u"tl.runCommand('Sort Table');"));
  EXPECT_EQ(command.GetLabel(), CString(u"Sort Table"));
  EXPECT_TRUE(command.GetArgumentText().IsEmpty());
  EditDescriptor image = MakeImageTransformDescriptor(u"a", u"b", true);
  EXPECT_EQ(image.GetOpcode(), 190);
  // This script uses double quotes and a space before the bracket, unlike the templates above.
  EXPECT_EQ(image.GetAfterUndoScript(), CString(u"tl.getDocumentDOM().SetAndApplyImageTransform (\"a\", \"b\");"));
  // Stacking order is recorded without a script, so only the opcode tells what was changed.
  EditDescriptor stacking = MakeSetLayerPropertyDescriptor(STYLE_PROP_Z_INDEX, u"3");
  EXPECT_EQ(stacking.GetOpcode(), 52);
  EXPECT_FALSE(stacking.HasScript());
  EXPECT_EQ(MakeInsertDescriptor(u"Insert", nullptr, false, true).GetOpcode(), 258);
  EXPECT_EQ(MakeInsertDescriptor(u"Insert", nullptr, false, false).GetLabel(), CString(u"Insert"));
}

}  // namespace
