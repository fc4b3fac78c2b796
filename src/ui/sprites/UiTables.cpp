#include "src/ui/sprites/UiTables.h"

#include <cstring>

#include "engine/base/Clock.h"
#include "src/ui/base/Text.h"

namespace {
constexpr int kLanguageCount = 8;
constexpr int kEnglish = 1;

bool hasId(int uiId) { return uiId >= 0 && uiId < UI_ID_COUNT; }

// Writes `pattern` with its one "%s" replaced by `code`, cut to the buffer.
const char* fillPattern(const char* pattern, const char* code) {
  static char buffer[128];
  const char* mark = std::strstr(pattern, "%s");
  size_t used = 0;
  auto put = [&](const char* text, size_t length) {
    size_t room = sizeof buffer - 1 - used;
    if (length > room) length = room;
    std::memcpy(buffer + used, text, length);
    used += length;
  };
  if (!mark) {
    put(pattern, std::strlen(pattern));
  } else {
    put(pattern, static_cast<size_t>(mark - pattern));
    put(code, std::strlen(code));
    put(mark + 2, std::strlen(mark + 2));
  }
  buffer[used] = '\0';
  return buffer;
}
}  // namespace

const char* uiFileNameGet(int uiId, int language) {
  if (!hasId(uiId)) return nullptr;
  const UiSheetRef& ref = uiSheetList[uiId];
  switch (ref.kind) {
    case UiSheetKind::None:
      return nullptr;
    case UiSheetKind::File:
      return ref.file;
    case UiSheetKind::LanguageSheet:
      // The text table does not check its language argument.
      if (language < 0 || language >= kLanguageCount) language = kEnglish;
      return getText(ref.textId, language);
    case UiSheetKind::LanguagePattern: {
      const char* code = getText(TEXT_LANGUAGE_FILE_CODE);
      return fillPattern(ref.file, code ? code : "");
    }
  }
  return nullptr;
}

bz::Rect uiRectGet(int uiId) {
  if (!hasId(uiId)) return bz::Rect();
  bz::Rect r = uiRectList[uiId];
  if (uiId >= UI_FIRST_LANGUAGE_ID && uiId <= UI_LAST_LANGUAGE_ID) {
    // The language sheets are drawn at double resolution.
    r = bz::Rect(r.origin.x / 2, r.origin.y / 2, r.size.width / 2, r.size.height / 2);
  }
  return r;
}

bz::Rect RectForUI(float x, float y, float width, float height) { return bz::Rect(x, y, width, height); }

int numDigits(int value) {
  int digits = 1;
  while ((value /= 10) != 0) ++digits;
  return digits;
}

int64_t millisecondNow() {
  // The value has always been seconds * 1000 + milliseconds in 32-bit signed arithmetic, which
  // wraps. Signed overflow is undefined in C++, so fold the count into 32 bits unsigned (the same
  // residue) and sign-extend by hand.
  const uint64_t millis = static_cast<uint64_t>(bz::wallClockMillis());
  const uint32_t folded = static_cast<uint32_t>(millis & 0xFFFFFFFFu);
  return folded < 0x80000000u ? static_cast<int64_t>(folded)
                              : static_cast<int64_t>(folded) - (static_cast<int64_t>(1) << 32);
}
