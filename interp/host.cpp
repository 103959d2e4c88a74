#include "interp/host.h"

#include "shell/window_title.h"

namespace qrn {
namespace detail {
Host* currentHost = nullptr;
}

// Code page 1252: ASCII letters, the accented letters 0xC0-0xDE / 0xE0-0xFE
// (without the multiplication and division signs 0xD7 / 0xF7) and the four
// pairs S-caron, OE, Z-caron and Y-diaeresis outside that block.
namespace {
unsigned char upperCp1252(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
  switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
  }
}
unsigned char lowerCp1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
  }
}
}  // namespace

void Host::upperCaseBuffer(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(upperCp1252(static_cast<unsigned char>(text[i])));
}
void Host::lowerCaseBuffer(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(lowerCp1252(static_cast<unsigned char>(text[i])));
}

Host* setHost(Host* newHost) {
  Host* previous = detail::currentHost;
  detail::currentHost = newHost;
  return previous;
}

std::string Host::mainWindowCaption() { return windowTitle(); }

}  // namespace qrn
