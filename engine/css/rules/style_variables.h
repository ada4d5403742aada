// Custom properties ("--name: value") and the var() references other
// declarations make to them: a reference is replaced by the value the
// element's style gives the custom property, or by its fallback, when the
// style is looked up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The value of a custom property by its name ("--name"); none when the
// style does not give it.
using CustomPropertyLookup = std::function<std::optional<std::u16string>(std::u16string_view name)>;

// The text with every var(--name) or var(--name, fallback) replaced by the
// custom property's value (itself substituted) or else the fallback; none
// when a reference has neither, is malformed, or the values refer to each
// other in a loop.
std::optional<std::u16string> SubstituteVariables(std::u16string_view text, const CustomPropertyLookup& lookup);
