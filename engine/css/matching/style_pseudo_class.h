// The pseudo-classes a page in the editor can meet: :link, :root, the
// structural ones (:first-child, :nth-child() and kin, :empty), :lang() and
// :not(). Dynamic states (:hover, :focus, :visited...) never hold in the
// editor, nor do pseudo-elements for an element.
#pragma once

#include <cstdint>
#include <string_view>

struct Run;

enum class PseudoClassKind : std::uint8_t {
  kLink,
  kRoot,
  kNthChild,  // also :first-child
  kNthLastChild,
  kNthOfType,
  kNthLastOfType,
  kOnlyChild,
  kOnlyOfType,
  kEmpty,
  kLang,
  kNot,  // the caller matches the negated selector
};

struct CompiledPseudoClass {
  PseudoClassKind kind = PseudoClassKind::kLink;
  // The an+b of the nth- kinds.
  int a = 0;
  int b = 0;
  std::u16string_view language;  // kLang
  int negation = -1;             // kNot: index into the simple selector's negations
};

// False for a pseudo-class no element meets while editing, one not known,
// and a bad argument.
bool CompilePseudoClass(std::u16string_view name, std::u16string_view argument, CompiledPseudoClass& out);
// "odd", "even", "5", "-n+3", "2n+1" (blanks already removed, any case).
bool ParseNthArgument(std::u16string_view text, int& a, int& b);
// Whether a 1-based position is a*n+b for some n >= 0.
bool IsNthPosition(int position, int a, int b);
// Every kind but kNot.
bool MatchesPseudoClass(const CompiledPseudoClass& pseudo, const Run& element);
// Whether the pseudo-class sees the element's siblings or children, which an
// edit beside or inside it changes.
bool PseudoClassSeesSiblings(PseudoClassKind kind);

// The tagged runs beside an element under the same parent.
Run* GetPreviousElementSibling(const Run& element);
Run* GetNextElementSibling(const Run& element);
