#include "src/state/TextCopy.h"

#include <cstring>

namespace {
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

bool boundedTextCopy(char* dst, size_t capacity, std::string_view src) {
  size_t nul = src.find('\0');
  if (nul != std::string_view::npos) src = src.substr(0, nul);
  if (capacity == 0 || dst == nullptr) return src.empty();

  size_t room = capacity - 1;
  size_t n = src.size();
  bool whole = n <= room;
  if (!whole) {
    n = room;
    // src[n] is the first byte left out. If it continues a character, that character started
    // inside the copy: drop its leading bytes too. A UTF-8 character has at most three
    // continuation bytes; a longer run is not UTF-8, and then a plain byte cut is all we can do.
    size_t cut = n;
    for (int back = 0; back < 3 && cut > 0 && isContinuationByte(src[cut]); ++back) --cut;
    if (!isContinuationByte(src[cut])) n = cut;
  }
  if (n > 0) std::memmove(dst, src.data(), n);
  dst[n] = '\0';
  return whole;
}

bool boundedTextCopy(char* dst, size_t capacity, const char* src) {
  return boundedTextCopy(dst, capacity, src ? std::string_view(src) : std::string_view());
}
