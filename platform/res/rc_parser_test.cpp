#include "platform/res/rc_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/strings/utf.h"
#include "platform/fs/scratch_folder.h"
#include "platform/res/file_resource.h"

namespace pl {
namespace {

struct Picture : ResourceItem {
  std::u16string file;
};

// A stand-in for a later kind of statement: "name PICTURE "file"".
void ParsePicture(RcStatement& statement) {
  auto item = std::make_shared<Picture>();
  RcToken file = statement.Lexer().Next();
  if (file.kind != RcToken::Kind::kString) return statement.Diagnostic(file, "PICTURE needs a file");
  item->file = file.text;
  statement.Bundle().Put(u"PICTURE", statement.Name(), std::move(item));
}

std::u16string Text(const ResourceBundle& bundle, UINT id) {
  const std::u16string* text = bundle.FindString(id);
  return text ? *text : u"<missing>";
}

bool Mentions(const ResourceBundle& bundle, const std::string& needle) {
  for (const std::string& line : bundle.Diagnostics()) {
    if (line.find(needle) != std::string::npos) return true;
  }
  return false;
}

TEST(RcParser, ReadsStringTablesWithSymbolsAndEscapes) {
  ScratchFolder scratch;
  scratch.Write("ids.h",
                "#pragma once\n#define IDS_BASE 100\n#define IDS_HELLO (IDS_BASE + 1) // a comment\n"
                "#define IDS_FLAGS 0x10|0x02\n#define IDS_ALIAS IDS_HELLO\n");
  scratch.Write("main.rc",
                "#include \"ids.h\"\n"
                "#ifdef APSTUDIO_INVOKED\n"
                "this is never read\n"
                "#endif\n"
                "#if defined(IDS_BASE) && !defined(NOTHING) && IDS_BASE == 100\n"
                "#define SEEN 1\n"
                "#else\n"
                "#define SEEN 0\n"
                "#endif\n"
                "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
                "STRINGTABLE DISCARDABLE\n"
                "BEGIN\n"
                "    IDS_HELLO, \"Hello,\\tworld\\n\"\n"
                "    IDS_BASE \"Say \"\"hi\"\" \\\\ bye\"\n"
                "    IDS_FLAGS \"\\x263A \\101\" \" joined\"\n"
                "    7 + SEEN * 2 L\"wide\"\n"
                "    /* a comment */ 42 \"\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD\"\n"
                "    IDS_BASE \"again\"\n"
                "    UNKNOWN_ID \"lost\"\n"
                "    70000 \"too big\"\n"
                "END\n");
  ResourceBundle bundle(scratch.path());
  ASSERT_TRUE(ParseResourceScript(scratch / "main.rc", bundle));
  EXPECT_EQ(Text(bundle, 101), u"Hello,\tworld\n");
  EXPECT_EQ(Text(bundle, 100), u"again");
  EXPECT_EQ(Text(bundle, 0x12), u"\u263A A joined");
  EXPECT_EQ(Text(bundle, 9), u"wide");
  EXPECT_EQ(Text(bundle, 42), u"\u00E9t\u00E9 \u4E2D");
  EXPECT_EQ(bundle.StringCount(), 5u);
  EXPECT_TRUE(Mentions(bundle, "main.rc:18: string 100 is defined twice"));
  EXPECT_TRUE(Mentions(bundle, "main.rc:19: unknown symbol UNKNOWN_ID"));
  EXPECT_TRUE(Mentions(bundle, "main.rc:20: string id 70000 is above 65535"));
}

TEST(RcParser, SkipsUnknownStatementsAndDispatchesRegisteredOnes) {
  ScratchFolder scratch;
  scratch.Write("ui.rc",
                "#define IDD_ABOUT 100\n"
                "IDD_ABOUT DIALOGEX 0, 0, 200, 100\n"
                "STYLE DS_MODALFRAME | WS_POPUP\n"
                "CAPTION \"About\"\n"
                "FONT 8, \"MS Shell Dlg\"\n"
                "BEGIN\n"
                "    DEFPUSHBUTTON \"OK\", IDOK, 70, 80, 50, 14\n"
                "    CONTROL \"\", -1, \"Static\", SS_ETCHEDHORZ, 0, 0, 1, 1\n"
                "END\n"
                "IDB_LOGO BITMAP \"logo.bmp\"\n"
                "IDR_MAIN MENUEX\n"
                "{\n"
                "    POPUP \"&File\"\n"
                "    {\n"
                "        MENUITEM \"E&xit\", 57665\n"
                "    }\n"
                "}\n"
                "7 PICTURE \"seven.png\"\n"
                "Splash PICTURE \"splash.png\"\n"
                "STRINGTABLE { 1 \"after the others\" }\n");
  RegisterResourceStatement(u"Picture", &ParsePicture);
  ResourceBundle bundle(scratch.path());
  ASSERT_TRUE(ParseResourceScript(scratch / "ui.rc", bundle));
  EXPECT_EQ(Text(bundle, 1), u"after the others");
  EXPECT_NE(bundle.Find(u"DIALOG", ResourceId::Number(100)), nullptr);
  EXPECT_TRUE(Mentions(bundle, "ui.rc:11: resource type MENUEX is not supported"));
  EXPECT_EQ(bundle.Diagnostics().size(), 1u);
  // A file line keeps the file beside the script.
  const FileResource* logo = bundle.Find<FileResource>(u"BITMAP", ResourceId{0, u"IDB_LOGO"});
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Path(), scratch / "logo.bmp");
  const Picture* seven = bundle.Find<Picture>(u"PICTURE", ResourceId::Number(7));
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->file, u"seven.png");
  const Picture* splash = bundle.Find<Picture>(u"PICTURE", ResourceId{0, u"SPLASH"});
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->file, u"splash.png");
}

TEST(RcParser, ChoosesTextsAndItemsByTheLanguageTheyWereReadUnder) {
  ScratchFolder scratch;
  scratch.Write("texts.rc",
                "STRINGTABLE { 1 \"Portrait\" 2 \"only neutral\" }\n"
                "5 PICTURE \"neutral.png\"\n"
                "LANGUAGE 0x07, 0x01\n"
                "STRINGTABLE { 1 \"Hochformat\" }\n"
                "5 PICTURE \"german.png\"\n"
                "LANGUAGE 0x11, 0x01\n"
                "STRINGTABLE { 1 \"\xE7\xB8\xA6\" 3 \"only Japanese\" }\n"
                "LANGUAGE LANG_NOWHERE, 1\n"
                "STRINGTABLE { 4 \"still Japanese\" }\n");
  scratch.Write("next.rc", "STRINGTABLE { 6 \"neutral again\" }\n");
  RegisterResourceStatement(u"Picture", &ParsePicture);
  ResourceBundle bundle(scratch.path());
  ASSERT_TRUE(ParseResourceScript(scratch / "texts.rc", bundle));
  ASSERT_TRUE(ParseResourceScript(scratch / "next.rc", bundle));
  EXPECT_TRUE(Mentions(bundle, "texts.rc:8: LANGUAGE needs a primary and a sub-language"));

  auto text = [&](UINT id, LANGID language) {
    const std::u16string* found = bundle.FindString(id, language);
    return found ? *found : u"<missing>";
  };
  const struct {
    UINT id;
    LANGID language;
    std::u16string expected;
  } kCases[] = {
      {1, 0x0407, u"Hochformat"},                                     // exact
      {1, 0x0807, u"Hochformat"},                                     // Swiss German takes German
      {1, 0x0411, u"\u7E26"},                                         // Japanese
      {1, 0x040C, u"Portrait"},                                       // French: none, the neutral text
      {2, 0x0407, u"only neutral"},                                   // a text without a translation
      {3, 0x0407, u"only Japanese"},                                  // no neutral text: any language
      {4, 0x0411, u"still Japanese"}, {6, 0x0411, u"neutral again"},  // every script starts neutral
      {9, 0x0407, u"<missing>"},
  };
  for (const auto& c : kCases) EXPECT_EQ(text(c.id, c.language), c.expected) << c.id << " in " << c.language;

  const char* saved = std::getenv("LC_ALL");
  const std::string restore = saved ? saved : "";
  setenv("LC_ALL", "de_AT.UTF-8", 1);
  EXPECT_EQ(Text(bundle, 1), u"Hochformat");
  const Picture* picture = bundle.Find<Picture>(u"PICTURE", ResourceId::Number(5));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->file, u"german.png");
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(Text(bundle, 1), u"Portrait");
  EXPECT_EQ(bundle.Find<Picture>(u"PICTURE", ResourceId::Number(5))->file, u"neutral.png");
  if (saved) {
    setenv("LC_ALL", restore.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

TEST(RcParser, ReportsBrokenScripts) {
  ScratchFolder scratch;
  scratch.Write("bad.rc",
                "#include \"missing.h\"\n#define F(x) x\n#if\n#endif\n#bogus\n"
                "STRINGTABLE\nBEGIN\n  5 \"open string\n  6 \"fine\"\n");
  ResourceBundle bundle(scratch.path());
  ASSERT_TRUE(ParseResourceScript(scratch / "bad.rc", bundle));
  EXPECT_TRUE(Mentions(bundle, "bad.rc:1: cannot include missing.h"));
  EXPECT_TRUE(Mentions(bundle, "bad.rc:2: function-like macro F is not supported"));
  EXPECT_TRUE(Mentions(bundle, "bad.rc:3: cannot evaluate #if"));
  EXPECT_TRUE(Mentions(bundle, "bad.rc:5: unknown directive #bogus"));
  EXPECT_TRUE(Mentions(bundle, "bad.rc:8: unterminated string"));
  EXPECT_TRUE(Mentions(bundle, "STRINGTABLE without END"));
  EXPECT_EQ(Text(bundle, 6), u"fine");
  EXPECT_FALSE(ParseResourceScript(scratch / "none.rc", bundle));
}

}  // namespace
}  // namespace pl
