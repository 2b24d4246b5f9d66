/*
 * Converts a field value to text, whole numbers, reals and truth values by switching on the
 * variant's index (0 null, 1 whole, 2 real, else text). Null raises Invalid use of Null in every
 * conversion but ToStringOr. Text is trimmed of blanks and tabs and parsed by from_chars, and
 * raises Type mismatch when nothing or not all of it parses.
 */
#include "platform/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace {

[[noreturn]] void NullUse() { throw RuntimeError(ErrorNumber::InvalidUseOfNull, "Invalid use of Null"); }
[[noreturn]] void Mismatch() { throw RuntimeError(ErrorNumber::TypeMismatch, "Type mismatch"); }

std::string RealText(double v) {
    // Whole reals under 1e15 in size print with no point, so 3.0 gives "3"; others take 15
    // significant digits, so 1e20 gives "1e+20".
    if (std::floor(v) == v && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

}  // namespace

std::string Value::ToString() const {
    switch (v_.index()) {
        case 0: NullUse();
        case 1: return std::to_string(std::get<std::int64_t>(v_));
        case 2: return RealText(std::get<double>(v_));
        default: return std::get<std::string>(v_);
    }
}

std::string Value::ToStringOr(const std::string& replacement) const& { return IsNull() ? replacement : ToString(); }

// Text is moved out of a value not wanted again; null and numbers go to the other overload.
std::string Value::ToStringOr(const std::string& replacement) && {
    if (auto* text = std::get_if<std::string>(&v_)) return std::move(*text);
    return ToStringOr(replacement);
}

double Value::ToDouble() const {
    switch (v_.index()) {
        case 0: NullUse();
        case 1: return static_cast<double>(std::get<std::int64_t>(v_));
        case 2: return std::get<double>(v_);
        default: {
            std::string t = TrimBlanksAndTabs(std::get<std::string>(v_));
            // Blank text is a mismatch, not zero.
            if (t.empty()) Mismatch();
            double d = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            if (ec != std::errc() || p != t.data() + t.size()) Mismatch();
            return d;
        }
    }
}

std::int64_t Value::ToLong() const {
    switch (v_.index()) {
        case 0: NullUse();
        case 1: return std::get<std::int64_t>(v_);
        // llround takes halves away from zero: 2.5 gives 3, -2.5 gives -3.
        case 2: return static_cast<std::int64_t>(std::llround(std::get<double>(v_)));
        default: {
            std::string t = TrimBlanksAndTabs(std::get<std::string>(v_));
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
            if (ec == std::errc() && p == t.data() + t.size() && !t.empty()) return n;
            return static_cast<std::int64_t>(std::llround(ToDouble()));
        }
    }
}

bool Value::ToBool() const {
    if (IsText()) {
        const std::string t = LowerAscii(TrimBlanksAndTabs(std::get<std::string>(v_)));
        if (t == "true") return true;
        if (t == "false") return false;
    }
    return ToDouble() != 0.0;
}
