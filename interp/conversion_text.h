// Text forms of floating-point numbers for FPSTR and FPVAL.
#pragma once
#include <cstddef>
#include <string>

namespace qrn {

// What `_gcvt(value, digits, buffer)` writes (FPSTR uses 16 digits, the
// histogram files 8).  The Win32 build calls it; other builds follow the
// same rules: fixed notation while the decimal exponent is from -1 to
// digits - 1, otherwise d.ddd with a signed three-digit exponent; `digits`
// significant digits, trailing fraction zeros dropped, the decimal point
// always kept ("7.", "0.5", "1.e+020", "1.5e-007").
std::string gcvtText(double value, int digits = 16);

// The decimal number at the start of `text` as `atof` reads it: leading
// white space, a sign, digits with an optional point and fraction, an
// optional exponent; 0 when none stands there.  Reads at most `length`
// bytes and stops at a zero byte.
double leadingDecimalValue(const char* text, size_t length);

}  // namespace qrn
