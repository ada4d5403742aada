// The sets of white-space characters the program's formats separate words
// with. They differ on purpose (a command line ends at a line end, markup
// does not; HTML counts form feed, C counts vertical tab too), so each set
// has its own name rather than one "blank" that fits none exactly.
#pragma once

// Blanks within one line: command lines, help-map entries.
constexpr bool IsSpaceOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

// Space, tab and the line ends: the blanks markup and page text separate
// names and words with.
constexpr bool IsBlank(char16_t c) { return IsSpaceOrTab(c) || c == u'\r' || c == u'\n'; }

// HTML's white space: the blanks and form feed.
constexpr bool IsHtmlSpace(char16_t c) { return IsBlank(c) || c == u'\f'; }

// The C locale's white space: HTML's and vertical tab.
constexpr bool IsAsciiSpace(char16_t c) { return IsHtmlSpace(c) || c == u'\v'; }
