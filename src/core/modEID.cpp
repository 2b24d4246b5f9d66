/*
 * Converts an electronic tag's number between its decimal text and the 64-bit code stored as 16
 * hexadecimal digits, and gives the stored code's display forms. The packing puts the animal flag
 * in bit 63, a retag count in bits 60 to 62, user information in bits 55 to 59, a 10-bit country
 * from bit 38 and a 38-bit national number below it. FillRecord unpacks the same fields, plus the
 * reserved bits 49 to 54 and the data-block bit 48. Each public conversion runs its body inside
 * Trap; when Trap returns, the function gives back whatever its result held then. The digit-string
 * helpers do arithmetic on text of any length and are the fallback road for hex that is not plain.
 */
#include "core/modEID.h"

#include <cstdint>

#include "core/Trap.h"
#include "platform/RuntimeError.h"

namespace modEID {
namespace {

const char* const kModule = "modEID";

RuntimeError TypeMismatch() { return RuntimeError(ErrorNumber::TypeMismatch, "Type mismatch"); }

void RequireBase(int base) {
    // One character per digit only works up to base 10, and a base below 2 never ends.
    if (base < 2 || base > 10) throw RuntimeError(ErrorNumber::InvalidCall, "Invalid procedure call or argument");
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The value in decimal, padded on the left with zeros to `width` digits.
std::string Padded(std::uint64_t value, int width) {
    // 24 characters hold the 20 digits of the largest 64-bit value; the widths asked for in this
    // file are at most 12.
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* p = end;
    // A do-loop, so zero still writes one digit: Padded(0, 2) gives "00" and Padded(826, 4) gives
    // "0826".
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < width) *--p = '0';
    return std::string(p, end);
}

// Blanks removed and a 15-digit number given its leading zero; "" unless 16 digits remain.
std::string NormaliseDecimalEID(const std::string& text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != ' ') digits += c;
    // A 15-digit number is taken as the 16-digit form without its leading zero: "826 012345678901"
    // becomes "0826012345678901".
    if (digits.size() == 15) digits.insert(digits.begin(), '0');
    if (digits.size() != 16) return "";
    // Only blanks are removed, so a letter, dot or dash left in the text also makes the result "".
    for (char c : digits)
        if (c < '0' || c > '9') return "";
    return digits;
}

std::uint64_t DigitsValue(const std::string& digits, std::size_t from, std::size_t count) {
    std::uint64_t value = 0;
    // There is no digit check here, because callers pass only text that NormaliseDecimalEID has
    // accepted; 12 decimal digits fit well within 64 bits.
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (digits[i] - '0');
    return value;
}

// The code of a hexadecimal text of at most 16 significant digits, all valid; false for
// anything else, which then takes the digit-string road with its error reports.
bool ParsePlainHex(const std::string& hex, std::uint64_t& value) {
    value = 0;
    int significant = 0;
    for (char c : hex) {
        int digit = HexDigitValue(c);
        if (digit < 0) return false;
        // Leading zeros do not count against the 16, so "000" followed by 16 digits is still
        // plain; an empty or all-zero text gives 0.
        if (significant == 0 && digit == 0) continue;
        if (++significant > 16) return false;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return true;
}

void FillRecord(std::uint64_t code, EIDRecord& record) {
    // Without bit 63 the code carries no ISO fields, and Decimal is just its whole value,
    // unpadded.
    if ((code >> 63) == 0) {
        record.Decimal = Padded(code, 1);
        record.ISODecimal = "Invalid";
        record.FullISO = "Invalid";
        record.RetagCount = 0;
        record.UserInfo = 0;
        return;
    }
    // The country is 4 digits (at most 1023) and the national number 12; e.g. 8000CE82DFDC1C35
    // gives "0826" and "012345678901".
    const std::string country = Padded((code >> 38) & 0x3FF, 4);
    const std::string national = Padded(code & ((std::uint64_t{1} << 38) - 1), 12);
    record.Decimal = country + national;
    // The ISO decimal form drops the country's first digit: "826 012345678901".
    record.ISODecimal = country.substr(1) + " " + national;
    record.RetagCount = static_cast<int>((code >> 60) & 0x7);
    record.UserInfo = static_cast<int>((code >> 55) & 0x1F);
    // The reserved bits and the data-block bit appear only in FullISO, as two digits and then one.
    const auto reserved = (code >> 49) & 0x3F;
    const auto dataBlock = (code >> 48) & 0x1;
    record.FullISO.reserve(record.ISODecimal.size() + 10);
    record.FullISO = record.ISODecimal;
    record.FullISO += ' ';
    record.FullISO += static_cast<char>('0' + record.RetagCount);
    record.FullISO += ' ';
    record.FullISO += Padded(static_cast<std::uint64_t>(record.UserInfo), 2);
    record.FullISO += ' ';
    record.FullISO += Padded(reserved, 2);
    // For 8000CE82DFDC1C35 this gives "826 012345678901 0 00 000".
    record.FullISO += static_cast<char>('0' + dataBlock);
}

}  // namespace

std::string DecimalEIDToHexEID(const std::string& decimal, int userInfo, int retagCount) {
    std::string result;
    Trap("DecimalEIDToHexEID", kModule, [&] {
        // Out-of-range values are replaced by 0 rather than reported.
        if (userInfo < 0 || userInfo > 31) userInfo = 0;
        if (retagCount < 0 || retagCount > 7) retagCount = 0;
        const std::string digits = NormaliseDecimalEID(decimal);
        // Text that is not 16 decimal digits leaves the result "".
        if (digits.empty()) return;
        // Animal flag set; the country taken modulo 1024 and the national number modulo 2^38.
        std::uint64_t code = std::uint64_t{1} << 63;
        code |= static_cast<std::uint64_t>(retagCount) << 60;
        code |= static_cast<std::uint64_t>(userInfo) << 55;
        // E.g. "0826012345678901" packs 826 here and 12345678901 below it, giving
        // "8000CE82DFDC1C35".
        code |= (DigitsValue(digits, 0, 4) & 0x3FF) << 38;
        code |= DigitsValue(digits, 4, 12) & ((std::uint64_t{1} << 38) - 1);
        std::string hex(16, '0');
        // The string is written from the right, four bits per character, so it is always 16
        // characters with its leading zeros kept.
        for (int i = 15; i >= 0; --i, code >>= 4) hex[i] = "0123456789ABCDEF"[code & 0xF];
        result = hex;
    });
    return result;
}

std::string StoredEID(const std::string& given) {
    std::string digits;
    for (char c : given) {
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) digits += c;
    }
    // A code with its flag set begins with 8 to F, so a leading 0 marks a decimal number. A 15- or
    // 16-character text holding a letter fails the decimal check and gives "". E.g. "826
    // 012345678901" becomes "8000CE82DFDC1C35".
    if (digits.size() == 15 || (digits.size() == 16 && digits[0] == '0')) return DecimalEIDToHexEID(digits, 0, 0);
    return digits.size() == 16 ? digits : "";
}

EIDRecord HexEIDToDecimalEID(const std::string& hex) {
    EIDRecord record;
    Trap("HexEIDToDecimalEID", kModule, [&] {
        // An empty text leaves every text field of the record empty and both counts 0.
        if (hex.empty()) return;
        std::uint64_t code = 0;
        if (!ParsePlainHex(hex, code)) {
            // A text that is not plain hexadecimal goes the long way, so that a bad digit
            // is reported where it is met and the conversion goes on with what was read.
            std::string bits = HexStringToBinary(hex);
            // More than 64 bits cannot fit the code, so the record is left unfilled.
            if (bits.size() > 64) throw RuntimeError(ErrorNumber::InvalidCall, "Invalid procedure call or argument");
            code = 0;
            // Rebuilding the code one bit per shift gives the same value ParsePlainHex would for
            // the digits that were read.
            for (char bit : bits) code = (code << 1) | static_cast<std::uint64_t>(bit == '1');
        }
        FillRecord(code, record);
    });
    return record;
}

std::string DecimalToWYSIWYG(const std::string& decimal, const std::string& /*userInfo*/) {
    std::string printed;
    Trap("DecimalToWYSIWYG", kModule, [&] {
        const std::string digits = NormaliseDecimalEID(decimal);
        // Only country 0826 has a printed UK form; e.g. "0826012345678901" prints as "UK0123456
        // 78901".
        if (digits.empty() || digits.compare(0, 4, "0826") != 0) return;
        printed = "UK" + digits.substr(4, 7) + " " + digits.substr(11, 5);
    });
    return printed;
}

std::string NumericStringToBinary(const std::string& number, int base) {
    std::string result;
    Trap("NumericStringToBinary", kModule, [&] {
        RequireBase(base);
        std::string working = number;
        // Repeated division by two; each pass leaves one binary digit as its remainder.
        while (!working.empty()) {
            std::string quotient;
            int remainder = 0;
            for (char c : working) {
                int digit = c - '0';
                if (c < '0' || c > '9' || digit >= base) throw TypeMismatch();
                int value = remainder * base + digit;
                // The value is below twice the base, so value / 2 is always a valid digit.
                // Dropping a leading zero quotient digit lets the text shrink to empty and end the
                // loop. E.g. "6" leaves remainders 0, 1 and 1, giving "110".
                remainder = value % 2;
                if (!(quotient.empty() && value == 0)) quotient += static_cast<char>('0' + value / 2);
            }
            result.insert(result.begin(), static_cast<char>('0' + remainder));
            working = quotient;
        }
        result = RemoveLeadingZeroes(result);
    });
    return result;
}

std::string BinaryStringToNumeric(const std::string& binary, int base) {
    // Starts at "0", which is also the answer for an empty text.
    std::string result = "0";
    Trap("BinaryStringToNumeric", kModule, [&] {
        RequireBase(base);
        // Repeated doubling: each bit doubles the number so far and adds itself.
        for (char bit : binary) {
            if (bit != '0' && bit != '1') throw TypeMismatch();
            int carry = bit - '0';
            for (auto it = result.rbegin(); it != result.rend(); ++it) {
                int value = (*it - '0') * 2 + carry;
                *it = static_cast<char>('0' + value % base);
                // The value is at most 2 times the base minus 1, so the carry is 0 or 1; "110" in
                // base 10 goes "1", "3", "6".
                carry = value >= base ? 1 : 0;
            }
            if (carry == 1) result.insert(result.begin(), '1');
        }
    });
    return result;
}

std::string HexStringToBinary(const std::string& hex) {
    std::string result;
    Trap("HexStringToBinary", kModule, [&] {
        result.reserve(hex.size() * 4);
        for (char c : hex) {
            int digit = HexDigitValue(c);
            if (digit < 0) throw TypeMismatch();
            for (int shift = 3; shift >= 0; --shift) result += static_cast<char>('0' + ((digit >> shift) & 1));
        }
        // E.g. "0A" gives "00001010" and then "1010"; an empty text gives "".
        result = RemoveLeadingZeroes(result);
    });
    return result;
}

std::string BinaryStringToHex(const std::string& binary) {
    std::string result;
    Trap("BinaryStringToHex", kModule, [&] {
        // Always at least one group of leading zeros, so an empty text gives "0".
        const std::string bits = std::string(4 - binary.size() % 4, '0') + binary;
        // E.g. "10110" is padded to "00010110" and read as "16". A length already a multiple of
        // four gains a whole zero group, which is removed at the end.
        for (std::size_t i = 0; i < bits.size(); i += 4) {
            int value = 0;
            for (std::size_t j = i; j < i + 4; ++j) {
                if (bits[j] != '0' && bits[j] != '1') throw TypeMismatch();
                value = value * 2 + (bits[j] - '0');
            }
            result += "0123456789ABCDEF"[value];
        }
        result = RemoveLeadingZeroes(result);
    });
    return result;
}

std::string RemoveLeadingZeroes(const std::string& text) {
    // Stops while two or more characters remain, so one is always kept: "0007" gives "7", "000"
    // gives "0", and "" stays "".
    std::size_t first = 0;
    while (text.size() - first >= 2 && text[first] == '0') ++first;
    return text.substr(first);
}

}  // namespace modEID
