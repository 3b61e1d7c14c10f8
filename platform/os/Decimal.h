#pragma once
// Decimal numbers like "2", "-0.5", ".25" (no exponent). The C library's parsers depend on the locale, and
// the web build's libc++ has no floating-point from_chars.
#include <cmath>
#include <string_view>

inline bool ParseDecimal(std::string_view s, double& out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    double value = 0, scale = 1;
    int digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) value = value * 10 + (s[i] - '0');
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            scale *= 10;
            value += (s[i] - '0') / scale;
        }
    }
    if (digits == 0 || i != s.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}
