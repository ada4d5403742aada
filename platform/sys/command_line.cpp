/*
 * Splits a Windows command line into arguments and joins arguments back into one, on UTF-16 text.
 * The program name is parsed apart from the rest, since backslashes are plain text there. For
 * later arguments QuoteArgument counts backslashes so that the halving in CommandLineToArgs undoes
 * it.
 */
#include "platform/sys/command_line.h"

#include "platform/base/strings/blank_chars.h"

namespace pl {

std::vector<std::u16string> CommandLineToArgs(std::u16string_view text) {
  std::vector<std::u16string> args;
  size_t i = 0;
  while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
  if (i == text.size()) return args;

  std::u16string program;
  if (text[i] == u'"') {
    size_t end = text.find(u'"', i + 1);
    if (end == std::u16string_view::npos) end = text.size();
    program = std::u16string(text.substr(i + 1, end - i - 1));
    // Text right after the closing quote still belongs to the name, so the loop below runs on to
    // the next blank.
    i = end < text.size() ? end + 1 : end;
  }
  while (i < text.size() && !IsSpaceOrTab(text[i])) program += text[i++];
  args.push_back(std::move(program));

  for (;;) {
    while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
    if (i == text.size()) return args;
    std::u16string arg;
    bool quoted = false;
    while (i < text.size() && (quoted || !IsSpaceOrTab(text[i]))) {
      const char16_t c = text[i];
      if (c == u'\\') {
        size_t count = 0;
        while (i < text.size() && text[i] == u'\\') {
          ++count;
          ++i;
        }
        // After an even count the quote stays for the next turn, which opens or closes quoting:
        // a\\"b c" gives a\b c.
        if (i < text.size() && text[i] == u'"') {
          arg.append(count / 2, u'\\');
          if (count % 2) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(count, u'\\');
        }
      } else if (c == u'"') {
        // Tested only inside quotes, so a bare "" opens and closes at once and yields an empty
        // argument.
        if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
}

std::u16string QuoteArgument(std::u16string_view argument) {
  // An empty argument needs quotes too, or it would vanish between the blanks.
  if (!argument.empty() && argument.find_first_of(u" \t\"") == std::u16string_view::npos)
    return std::u16string(argument);
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // One backslash and a quote become three backslashes and a quote.
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  // Doubled because the closing quote follows and would otherwise be escaped.
  out.append(backslashes * 2, u'\\');
  out += u'"';
  return out;
}

std::u16string ArgsToCommandLine(const std::vector<std::u16string>& args) {
  std::u16string line;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += u' ';
    // The program name knows no escapes: it is only ever quoted whole.
    line += i == 0 && args[0].find(u'"') == std::u16string::npos
                ? (args[0].find_first_of(u" \t") == std::u16string::npos && !args[0].empty() ? args[0]
                                                                                             : u"\"" + args[0] + u"\"")
                : QuoteArgument(args[i]);
  }
  return line;
}

}  // namespace pl
