/*
 * Tests the escape commands from raw input bytes to the calls they cause on a device. A recording
 * device writes down each operation it overrides, and small helpers build the framed hexadecimal
 * input in both encodings. Where commands leave something for later, the tests read it back
 * through the functions the driver's hooks use. That state belongs to the process, so the fixture
 * clears it after each test.
 */
#include "printer/driver/graphics/escape_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings/utf.h"
#include "printer/driver/document/device_class.h"

namespace {

using GrendakBase::SharedString;

// Records the device operations the commands call.
class RecordingDevice : public DeviceClass {
 public:
  // At 300 dots an inch of 25400 thousandths of a millimetre, 84667 comes to 1000 pixels and
  // 169334 to 2000; the expected rectangles below depend on this.
  RecordingDevice() { SetPageSetup(84667, 169334, 300, 75); }  // 1000 by 2000 pixels

  bool BeginLink(const SharedString& href) override { return Log("link " + pl::ToUtf8(href.View())); }
  bool BeginBookmark(const SharedString& name, const SharedString& href) override {
    return Log("bookmark " + pl::ToUtf8(name.View()) + "|" + pl::ToUtf8(href.View()));
  }
  bool FillRect(const IntEdgeRect& r, std::uint32_t colour) override {
    char text[80];
    std::snprintf(text, sizeof text, "fill %d %d %d %d %u", r.left, r.right, r.top, r.bottom, colour);
    return Log(text);
  }
  bool SuppressBookmarks(bool on) override { return Log(on ? "suppress true" : "suppress false"); }
  bool DocumentProperty(const SharedString& key, const SharedString& value) override {
    return Log("property " + pl::ToUtf8(key.View()) + "=" + pl::ToUtf8(value.View()));
  }
  bool SaveTo(const SharedString& text) override { return Log("save " + pl::ToUtf8(text.View())); }

  // Returns true so that an overridden operation can record itself and report success in one
  // statement.
  bool Log(const std::string& line) {
    calls.push_back(line);
    return true;
  }
  std::vector<std::string> calls;
};

// Encodes a command as DecodeHexText expects it: four digits for each UTF-16 unit, with leading
// zeros, so 'S' becomes 0053.
std::u16string Hex(const std::u16string& command) {
  std::u16string digits;
  // Four digits and the terminating zero; a 16-bit unit cannot need more.
  char buffer[5];
  for (char16_t unit : command) {
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(unit));
    for (const char* c = buffer; *c; ++c) digits += static_cast<char16_t>(*c);
  }
  return digits;
}

// Begins with spaces so that the header match has to skip them, then gives the four units of value
// 1 and the number of digits to expect.
std::u16string Header(std::size_t digits) {
  return u"  \u0001\u0001\u0001\u0001_" + pl::FromUtf8(std::to_string(digits)) + u":";
}

// One escape's input: the count, then the piece as UTF-16 or 8-bit.
std::vector<BYTE> Piece(const std::u16string& text, bool wide) {
  // Leaves room for the count, which is filled in once the length of the data is known.
  std::vector<BYTE> bytes(2);
  if (wide) {
    for (char16_t unit : text) {
      bytes.push_back(static_cast<BYTE>(unit & 0xFF));
      bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
  } else {
    for (char c : pl::ToUtf8(text)) bytes.push_back(static_cast<BYTE>(c));
  }
  // Counts the data bytes without the two of the count itself, and is stored low byte first like
  // the wide units above.
  const auto count = static_cast<std::uint16_t>(bytes.size() - 2);
  bytes[0] = static_cast<BYTE>(count & 0xFF);
  bytes[1] = static_cast<BYTE>(count >> 8);
  return bytes;
}

ULONG Send(PassthroughAccumulator& acc, DeviceClass& device, const std::u16string& text, bool wide) {
  std::vector<BYTE> input = Piece(text, wide);
  return RunEscape(acc, device, kEscapePassthrough, static_cast<ULONG>(input.size()), input.data());
}

// Sends a whole command in one piece, so it runs before this returns.
void SendCommand(PassthroughAccumulator& acc, DeviceClass& device, const std::u16string& command, bool wide) {
  const std::u16string digits = Hex(command);
  Send(acc, device, Header(digits.size()) + digits, wide);
}

class EscapeTest : public ::testing::Test {
 protected:
  // Notes, title and paper sizes left by one test would otherwise show up in the next.
  void TearDown() override { ClearPendingEscapeState(); }
  RecordingDevice device_;
  PassthroughAccumulator acc_;
};

TEST_F(EscapeTest, QueriesSupport) {
  const std::uint32_t passthrough = 19, other = 7;
  EXPECT_EQ(RunEscape(acc_, device_, kEscapeQuerySupport, 4, &passthrough), 1u);
  EXPECT_EQ(RunEscape(acc_, device_, kEscapeQuerySupport, 4, &other), 0u);
  // Two bytes are too few for the 32-bit escape number, so the query answers 0 even though the
  // number is supported.
  EXPECT_EQ(RunEscape(acc_, device_, kEscapeQuerySupport, 2, &passthrough), 0u);
  const BYTE two[2] = {0, 0};
  // Holds a count and no data, which is refused before any gathering starts.
  EXPECT_EQ(RunEscape(acc_, device_, kEscapePassthrough, 2, two), 0xFFFFFFFFu);
  EXPECT_EQ(RunEscape(acc_, device_, 4000, 4, &passthrough), 0xFFFFFFFFu);
}

// The cases cover success and refusal. "5:Intr" declares five characters and has four, "True" is
// not the exact word "true", and "saveTo" differs in case. The Rect has equal sides: 0.5 of 1000
// is 500 twice and 0.2 of 2000 is 400 twice, so right and bottom grow to 501 and 401.
TEST_F(EscapeTest, CommandsRunAsTheTableSays) {
  const struct {
    const char16_t* command;
    const char* call;  // null: nothing is called
  } cases[] = {
      {u"BeginHyperlink: http://x/", "link http://x/"},
      {u"BeginBookmark: 5:Intro7:#page=2", "bookmark Intro|#page=2"},
      {u"BeginBookmark: 5:Intr", nullptr},
      {u"SuppressBookmarks: True", "suppress false"},
      {u"SuppressBookmarks: true", "suppress true"},
      {u"DocumentProperty: Author~A~B", "property Author=A~B"},
      {u"DocumentProperty: Author", nullptr},
      {u"Rect: 0.5 0.5 0.2 0.2", "fill 500 501 400 401 0"},
      {u"Rect: 0.5 x", nullptr},
      {u"SaveTo: /tmp/a b.pdf", "save /tmp/a b.pdf"},
      {u"saveTo: lower", nullptr},
  };
  for (const auto& c : cases) {
    // Both encodings have to lead to the same call.
    for (bool wide : {true, false}) {
      SCOPED_TRACE(pl::ToUtf8(c.command) + (wide ? " wide" : " 8-bit"));
      // The device is shared by all cases, so earlier calls must not count for this one.
      device_.calls.clear();
      SendCommand(acc_, device_, c.command, wide);
      if (c.call) {
        EXPECT_EQ(device_.calls, std::vector<std::string>{c.call});
      } else {
        EXPECT_TRUE(device_.calls.empty());
      }
    }
  }
}

TEST_F(EscapeTest, SplitCommandRunsOnceWhenComplete) {
  const std::u16string digits = Hex(u"SaveTo: /out.pdf");
  // The command has 16 units and so 64 digits, cut into 21, 21 and 22. The cuts fall inside a
  // group of four, which shows that decoding waits for the whole command.
  const std::size_t third = digits.size() / 3;
  EXPECT_EQ(Send(acc_, device_, Header(digits.size()) + digits.substr(0, third), true), 1u);
  EXPECT_EQ(Send(acc_, device_, digits.substr(third, third), true), 1u);
  EXPECT_TRUE(device_.calls.empty());
  Send(acc_, device_, digits.substr(2 * third), true);
  EXPECT_EQ(device_.calls, std::vector<std::string>{"save /out.pdf"});
  // These digits come without a header after the command has finished, so they continue nothing
  // and are ignored.
  Send(acc_, device_, digits, true);
  EXPECT_EQ(device_.calls.size(), 1u);
}

TEST_F(EscapeTest, OverridePaperSizeNeedsDigitsAndBothSides) {
  std::uint32_t width = 0, height = 0;
  SendCommand(acc_, device_, u"OverridePaperWidth: 279400", true);
  // The height is still 0, so the width alone gives no override.
  EXPECT_FALSE(GetOverridePaperSize(width, height));
  SendCommand(acc_, device_, u"OverridePaperHeight: 215900", false);
  // Not a number as a whole, so the 215900 sent before must survive.
  SendCommand(acc_, device_, u"OverridePaperHeight: 12a", false);
  ASSERT_TRUE(GetOverridePaperSize(width, height));
  EXPECT_EQ(width, 279400u);
  EXPECT_EQ(height, 215900u);
  ClearPendingEscapeState();
  EXPECT_FALSE(GetOverridePaperSize(width, height));
}

TEST_F(EscapeTest, DelayedNotesRunAtTheirPage) {
  SendCommand(acc_, device_, u"DelayedMetaNote: 2:" + Hex(u"SaveTo: first"), true);
  SendCommand(acc_, device_, u"DelayedMetaNote: 2:" + Hex(u"SaveTo: second"), false);
  // Placed here to show that starting a page with notes active drops the rectangles of the page
  // before.
  device_.ImageAltRects().push_back({{1, 2, 3, 4}, SharedString(u"alt")});
  // Index 0 makes the pending notes active, but they are meant for page 2 and must not run yet.
  RunDelayedMetaNotes(device_, 0);
  EXPECT_TRUE(device_.calls.empty());
  EXPECT_TRUE(device_.ImageAltRects().empty());
  // Index 1 is page 2. Both notes run, in the order sent, although they arrived in different
  // encodings.
  RunDelayedMetaNotes(device_, 1);
  EXPECT_EQ(device_.calls, (std::vector<std::string>{"save first", "save second"}));
}

TEST_F(EscapeTest, ImageAltRectsAreListed) {
  SendCommand(acc_, device_, u"ImageAltRect: 0.5 0.25 0.5 0.25 A picture", true);
  // Nothing follows the fourth number, not even the space, so no entry is added.
  SendCommand(acc_, device_, u"ImageAltRect: 0.5 0.25 0.5 0.25", true);
  ASSERT_EQ(device_.ImageAltRects().size(), 1u);
  const ImageAltRect& entry = device_.ImageAltRects()[0];
  // On 1000 by 2000 pixels the fractions 0.25 and 0.5 give 250 and 500 across, 500 and 1000 down.
  EXPECT_EQ(entry.rect, (IntEdgeRect{250, 500, 500, 1000}));
  EXPECT_EQ(entry.text.View(), u"A picture");
}

TEST_F(EscapeTest, SourceTitleIsConsumedOnce) {
  SendCommand(acc_, device_, u"SourceDocTitle: Annual report", true);
  EXPECT_EQ(TakePendingSourceTitle(), u"Annual report");
  // Taking a title removes it, so a second document would not inherit it.
  EXPECT_EQ(TakePendingSourceTitle(), u"");
}

// Two devices on two threads: each gathers its own commands, and the shared
// pending state stays whole.
TEST_F(EscapeTest, DevicesOnTwoThreadsKeepTheirCommandsApart) {
  RecordingDevice other;
  PassthroughAccumulator otherAcc;
  auto run = [](RecordingDevice& device, PassthroughAccumulator& acc, const std::u16string& name) {
    for (int i = 0; i < 200; ++i) {
      const std::u16string digits = Hex(u"SaveTo: " + name);
      // Ten digits end inside a group of four, and the encoding changes with every round, so an
      // accumulator shared between the devices would soon mix up the two names.
      Send(acc, device, Header(digits.size()) + digits.substr(0, 10), i % 2 == 0);
      Send(acc, device, digits.substr(10), i % 2 == 0);
      // Both threads add to the same page's note, which would lose entries without the lock.
      SendCommand(acc, device, u"DelayedMetaNote: 1:" + Hex(u"SaveTo: x"), true);
      SendCommand(acc, device, u"OverridePaperWidth: 100", true);
    }
  };
  std::thread first(run, std::ref(device_), std::ref(acc_), u"one");
  std::thread second(run, std::ref(other), std::ref(otherAcc), u"two");
  first.join();
  second.join();
  // Read after both joins, so the recorded calls are no longer being written.
  EXPECT_EQ(device_.calls, std::vector<std::string>(200, "save one"));
  EXPECT_EQ(other.calls, std::vector<std::string>(200, "save two"));
  // Removes the 200 recorded saves, so that just the notes are counted next.
  device_.calls.clear();
  RunDelayedMetaNotes(device_, 0);
  // 200 notes from each thread, all run on the one device that starts page 1.
  EXPECT_EQ(device_.calls, std::vector<std::string>(400, "save x"));
}

}  // namespace
