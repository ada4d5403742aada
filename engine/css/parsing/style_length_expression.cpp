/*
 * Evaluates arithmetic over numbers and lengths in one pass from left to right, without recursion.
 * The tokens left in the parse stack are printed back to text and read again character by
 * character, alternating between expecting an operand and expecting an operator. Operands are
 * converted to the target unit as they are read, so the arithmetic works on plain doubles.
 * Operators wait on a small stack until one of equal or lower precedence, a closing parenthesis or
 * the end of the text lets them be applied.
 */
#include <array>

#include "engine/css/parsing/style_parser.h"
#include "engine/css/tokens/style_tokenizer.h"
#include "engine/model/history/style_tables.h"

namespace {

constexpr std::size_t kStackSize = 10;

// Answers 0 for anything but the four operators, including "(" and the 0 of an empty operator
// stack; the evaluation loop relies on this to stop at both.
int Precedence(char16_t op) { return op == u'*' || op == u'/' ? 2 : op == u'+' || op == u'-' ? 1 : 0; }

// Operands and operators waiting for evaluation share one fixed stack.
class ExpressionStack {
 public:
  bool PushValue(double value) {
    if (Full()) return false;
    values_[valueCount_++] = value;
    return true;
  }
  bool PushOperator(char16_t op) {
    if (Full()) return false;
    operators_[operatorCount_++] = op;
    return true;
  }
  char16_t TopOperator() const { return operatorCount_ ? operators_[operatorCount_ - 1] : 0; }
  void PopOperator() { --operatorCount_; }
  bool HasOperators() const { return operatorCount_ > 0; }
  bool Single(double& result) const {
    if (valueCount_ != 1) return false;
    result = values_[0];
    return true;
  }

  // Applies the top operator to the two top operands.
  bool Apply() {
    if (!operatorCount_ || valueCount_ < 2) return false;
    const char16_t op = operators_[--operatorCount_];
    const double right = values_[--valueCount_];
    double& left = values_[valueCount_ - 1];
    switch (op) {
      case u'+': left += right; return true;
      case u'-': left -= right; return true;
      case u'*': left *= right; return true;
      case u'/':
        if (right == 0) return false;
        left /= right;
        return true;
      default: return false;
    }
  }

 private:
  // Values and operators count against one limit, so neither array can overflow. In
  // 1+(2+(3+(4+(5+6)))) four values and six operators are pending after the 4, and the next +
  // fails.
  bool Full() const { return valueCount_ + operatorCount_ >= kStackSize; }

  std::array<double, kStackSize> values_{};
  std::array<char16_t, kStackSize> operators_{};
  std::size_t valueCount_ = 0;
  std::size_t operatorCount_ = 0;
};

// Reads a number with an optional unit at pos, converted to unit.
bool ReadLength(std::u16string_view text, std::size_t& pos, int unit, double& value) {
  const std::size_t start = pos;
  double number = 0;
  while (pos < text.size() && IsStyleDigit(text[pos])) number = number * 10 + (text[pos++] - u'0');
  if (pos < text.size() && text[pos] == u'.') {
    ++pos;
    double scale = 0.1;
    for (; pos < text.size() && IsStyleDigit(text[pos]); ++pos, scale /= 10) number += (text[pos] - u'0') * scale;
  }
  // Digits may be missing on one side of the point, as in ".5" or "1.", but not on both.
  if (pos == start || (pos == start + 1 && text[start] == u'.')) return false;
  const std::size_t unitStart = pos;
  while (pos < text.size() && ((text[pos] >= u'a' && text[pos] <= u'z') || (text[pos] >= u'A' && text[pos] <= u'Z'))) {
    ++pos;
  }
  // A bare number counts as already being in the target unit.
  if (pos == unitStart) {
    value = number;
    return true;
  }
  const int from = FindStyleUnit(text.substr(unitStart, pos - unitStart));
  return ConvertStyleLength(number, from, unit, value);
}

}  // namespace

int StyleParser::EvaluateLengthExpression(UnderConstructionStack& stack, int unit, double& result) {
  if (unit < STYLE_UNIT_PT || unit > STYLE_UNIT_PX) return 0;
  const std::u16string text = StyleTokenList::PrintChain(
      stack.cursor_ == stack.tokens_->Head() ? nullptr : stack.cursor_, stack.tokens_->Head()->Prev());
  ExpressionStack pending;
  bool operatorUsed = false;
  bool expectOperand = true;
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size() && IsStyleWhitespace(text[pos])) ++pos;
    if (pos == text.size()) break;
    const char16_t c = text[pos];
    if (expectOperand) {
      if (c == u'(') {
        if (!pending.PushOperator(c)) return 0;
        operatorUsed = true;
        ++pos;
        continue;
      }
      double sign = 1;
      // A sign directly before a number belongs to the operand and is not counted as an operator,
      // so -5px answers 1.
      if (c == u'-' || c == u'+') {
        sign = c == u'-' ? -1 : 1;
        ++pos;
        if (pos < text.size() && text[pos] == u'(') {
          // A sign before a parenthesis: 0 - (...)
          if (!pending.PushValue(0) || !pending.PushOperator(c)) return 0;
          continue;
        }
      }
      double value = 0;
      if (!ReadLength(text, pos, unit, value) || !pending.PushValue(sign * value)) return 0;
      expectOperand = false;
      continue;
    }
    ++pos;
    if (c == u')') {
      // An empty operator stack reads as 0, not as "(", so an unmatched ")" enters the loop and
      // fails there.
      while (pending.TopOperator() != u'(') {
        if (!pending.HasOperators() || !pending.Apply()) return 0;
      }
      pending.PopOperator();
      operatorUsed = true;
      continue;
    }
    if (!Precedence(c)) return 0;
    // Equal precedence groups from the left: in 10-2-3 the first - is applied before the second is
    // pushed, leaving 8-3.
    while (Precedence(pending.TopOperator()) >= Precedence(c)) {
      if (!pending.Apply()) return 0;
    }
    if (!pending.PushOperator(c)) return 0;
    operatorUsed = true;
    expectOperand = true;
  }
  if (expectOperand) return 0;
  while (pending.HasOperators()) {
    if (pending.TopOperator() == u'(' || !pending.Apply()) return 0;
  }
  if (!pending.Single(result)) return 0;
  return operatorUsed ? 2 : 1;
}
