#include "interp/conversion_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qrn {

namespace {

#ifndef _WIN32
// The platform without `_gcvt` spells infinities and NaNs the way the
// Windows runtime does.
std::string specialValueText(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-1.#IND" : "1.#QNAN";
  return std::signbit(value) ? "-1.#INF" : "1.#INF";
}

// Drops the zeros that end the fraction, keeping the point and any exponent.
void dropTrailingFractionZeros(std::string* text) {
  size_t point = text->find('.');
  if (point == std::string::npos) return;
  size_t exponent = text->find('e', point);
  size_t fractionEnd = exponent == std::string::npos ? text->size() : exponent;
  size_t keep = fractionEnd;
  while (keep > point + 1 && (*text)[keep - 1] == '0') --keep;
  text->erase(keep, fractionEnd - keep);
}

std::string exponentText(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
  std::string text = buffer;
  size_t e = text.find('e');
  int exponent = std::atoi(text.c_str() + e + 1);
  std::snprintf(buffer, sizeof buffer, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
  text.replace(e, std::string::npos, buffer);
  return text;
}

std::string fixedText(double value, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (text.find('.') == std::string::npos) text += '.';
  return text;
}

// Position of the decimal point relative to the first significant digit,
// taken from the value rounded to 17 digits as the runtime does.
int decimalPointPosition(double value) {
  if (value == 0) return 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.16e", value);
  const char* e = std::strchr(buffer, 'e');
  return std::atoi(e + 1) + 1;
}
#endif

bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

#ifdef _WIN32
std::string gcvtText(double value, int digits) {
  // Room for a sign, up to 17 digits, a point and a three-digit exponent,
  // and the longest special-value spelling.
  char buffer[64];
  _gcvt(value, digits, buffer);
  return buffer;
}
#else
std::string gcvtText(double value, int digits) {
  if (!std::isfinite(value)) return specialValueText(value);
  int magnitude = decimalPointPosition(value) - 1;
  std::string text = (magnitude < -1 || magnitude > digits - 1) ? exponentText(value, digits)
                                                               : fixedText(value, digits - (magnitude + 1));
  dropTrailingFractionZeros(&text);
  return text;
}
#endif

double leadingDecimalValue(const char* text, size_t length) {
  size_t i = 0;
  auto at = [&](size_t k) { return k < length ? text[k] : '\0'; };
  while (isScanSpace(at(i))) ++i;
  size_t start = i;
  if (at(i) == '+' || at(i) == '-') ++i;
  size_t digits = 0;
  while (isDigit(at(i))) ++i, ++digits;
  if (at(i) == '.') {
    ++i;
    while (isDigit(at(i))) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (at(i) == 'e' || at(i) == 'E') {
    size_t k = i + 1;
    if (at(k) == '+' || at(k) == '-') ++k;
    if (isDigit(at(k))) {
      while (isDigit(at(k))) ++k;
      end = k;
    }
  }
  // Only the plain decimal prefix reaches strtod, so hexadecimal floats and
  // "inf"/"nan" spellings read as the runtime's atof reads them.
  return std::strtod(std::string(text + start, end - start).c_str(), nullptr);
}

}  // namespace qrn
