// Numbers and sizes read from text: options on a command line, the flight file, key files and the
// segment label all read them here, by one rule.
//
// A number is decimal text that uses up the whole word: an optional minus, digits with an optional
// fraction, an optional exponent ("30", "-1.5", ".5", "1e9"); no plus sign, no spaces, no
// hexadecimal, no infinity or NaN, nothing beyond a double (std::from_chars, which knows no locale).
// A whole number is such a number whose value is whole: "1000", "1e3" and "1000.0" are all 1000,
// "29.97" is not whole. A size is "WIDTHxHEIGHT" of two whole numbers.
#pragma once

#include <string>

// Reads a finite number by the rule above; false for anything else.
bool parseNumber(const std::string& text, double& value);
// Why `text` is not a number by the rule above, as a message shows it (the text quoted by
// quotedText): "\"5s\" is not a number", "\"inf\" is not a finite number", "\"1e999\" is beyond a
// double's range (1.8e308)", "\"1e-400\" is closer to zero than a double holds (4.9e-324)"; ""
// when it is one.
std::string numberProblem(const std::string& text);
// Reads a whole number (by the rule above) within 64 bits; false for "29.97", "0x10", " 64" and the like.
bool parseWholeNumber(const std::string& text, long long& value);
// The same, and only from `low` to `high`.
bool parseWholeNumber(const std::string& text, long long low, long long high, long long& value);
// Reads "WIDTHxHEIGHT", each side a whole number from `low` to `high`.
bool parseSize(const std::string& text, long long low, long long high, long long& width, long long& height);
// The text in double quotes for a one-line message: bytes that are not printable ASCII (a
// byte-order mark, a tab, a control character) as \xNN, and cut after `most` characters with
// "..." and its length, so that neither an invisible byte nor a 5 MB word reaches a message whole.
std::string quotedText(const std::string& text, size_t most = 40);
