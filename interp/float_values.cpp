#include "interp/float_values.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "interp/args.h"
#include "interp/script.h"
#include "interp/variables.h"
#include "shell/errors.h"

namespace qrn {

const FloatKeywordEntry kFloatConstants[] = {
    {"AMC", 1.66043e-27f},     {"AVOGADRO", 6.02252e+23f},  {"BOLTZMANN", 1.38054e-23f}, {"DEG2RAD", 0.017453292f},
    {"E", 2.7182817f},         {"ELECTRIC", 8.854186e-12f}, {"EULERS", 0.5772157f},      {"FARADAY", 96487.0f},
    {"GFTSEC", 32.174f},       {"GMTSEC", 9.80665f},        {"GRAVITATION", 6.67e-11f},  {"LIGHTVEL", 2.997925e+08f},
    {"MAGFIELD", 1.256637f},   {"PI", 3.1415927f},          {"RAD2DEG", 57.29578f},      {nullptr, 0.0f},
};

namespace {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

double readFloatConstant() {
  clearErrorMessage();
  ++scriptCursor;  // '@'
  for (const FloatKeywordEntry* k = kFloatConstants; k->name; ++k) {
    if (compareWordAtCursor(k->name) == 0) {
      passIdentifier();
      passConstantTail();
      return k->value;
    }
  }
  recordError(69, scriptCursor);
  return 0.0;
}

// The longest decimal number at `p` (sign, digits, optional fraction and
// exponent), as atof reads it: no hexadecimal, no "inf" or "nan".
size_t decimalNumberLength(const char* p) {
  const char* q = p;
  if (*q == '-') ++q;
  while (isDigit(*q)) ++q;
  if (*q == '.') {
    ++q;
    while (isDigit(*q)) ++q;
  }
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    if (isDigit(*e)) {
      while (isDigit(*e)) ++e;
      q = e;
    }
  }
  return size_t(q - p);
}

// A literal's token runs to the first tab, CR, space, ')', ',', '{' or the
// end marker; it must hold a decimal point somewhere.
bool endsFloatToken(char c) {
  return c == '\t' || c == '\r' || c == ' ' || c == ')' || c == ',' || c == '{' || c == kEndMarker;
}

double readFloatLiteral() {
  char* start = scriptCursor;
  char* end = start;
  bool hasPoint = false;
  for (; !endsFloatToken(*end); ++end) hasPoint = hasPoint || *end == '.';
  if (!hasPoint) {
    recordError(28, end);
    scriptCursor = start;
    return 0.0;
  }
  std::string number(start, decimalNumberLength(start));
  scriptCursor = end;
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

double readFloatValue() {
  char c = *scriptCursor;
  if (c == '@') return readFloatConstant();
  if (isDigit(c) || (c == '-' && isDigit(scriptCursor[1]))) return readFloatLiteral();
  if (c == '-') {
    recordError(28, scriptCursor);
    return 0.0;
  }
  FloatVariable* variable = readFloatVariable();
  return variable ? double(variable->value) : 0.0;
}

bool applyFloatOperator(FloatOp op, double a, double b, double* result) {
  switch (op) {
    case FloatOp::kAdd: *result = a + b; return true;
    case FloatOp::kSubtract: *result = a - b; return true;
    case FloatOp::kMultiply: *result = a * b; return true;
    case FloatOp::kDivide:
      if (b == 0.0) {
        recordErrorMessage(31);
        return false;
      }
      *result = a / b;
      return true;
    case FloatOp::kModulo: {
      // The remainder of the integer division of the truncated operands;
      // fmod keeps it exact where the integers would not fit 32 bits.
      double divisor = std::trunc(b);
      if (divisor == 0.0) {
        recordErrorMessage(47);
        return false;
      }
      *result = std::fmod(std::trunc(a), divisor);
      return true;
    }
    default: recordErrorMessage(69); return false;
  }
}

}  // namespace qrn
