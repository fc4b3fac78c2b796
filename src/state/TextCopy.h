// The one way text gets into a fixed-size field: never past the buffer, always NUL-terminated,
// and a cut never splits a UTF-8 character (friends' names and notices are multi-byte).
#pragma once

#include <cstddef>
#include <string_view>

// Copies `src` into `dst`, which holds `capacity` bytes including the terminating NUL. Text that
// does not fit is cut at the last whole UTF-8 character that fits; the text ends at its first NUL.
// A null `src` copies as empty; a zero capacity writes nothing. `src` may overlap `dst`.
// Returns true when the whole text fit, false when it was cut.
bool boundedTextCopy(char* dst, size_t capacity, std::string_view src);
bool boundedTextCopy(char* dst, size_t capacity, const char* src);

// The usual call: the capacity comes from the field itself.
template <size_t N>
bool boundedTextCopy(char (&dst)[N], std::string_view src) {
  return boundedTextCopy(static_cast<char*>(dst), N, src);
}
template <size_t N>
bool boundedTextCopy(char (&dst)[N], const char* src) {
  return boundedTextCopy(static_cast<char*>(dst), N, src);
}
