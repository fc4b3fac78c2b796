// Fills a text of the text table with values. The translations put %s and %d in different orders
// and numbers, so the values are typed and substituted one by one instead of handed to printf: a
// translation with a surplus or mismatched directive gives a wrong word, never a bad read.
#pragma once

#include <initializer_list>
#include <string>
#include <variant>

using TextArg = std::variant<long long, std::string>;

// Replaces each %s or %d of `format`, left to right, with the next value (a number for %s is
// written in decimal, a text for %d as it stands); "%%" gives "%". Directives without a value
// are dropped; other '%' sequences are kept as they are. A null format gives "".
std::string textFormat(const char* format, std::initializer_list<TextArg> args);
