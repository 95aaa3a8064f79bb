// The classes of the bytes of an input file, as the lexer reads them: one table, which the
// lexer, the fast reader of record lines and the hints share.
#ifndef RAEVAL_CHARACTERCLASSES_H
#define RAEVAL_CHARACTERCLASSES_H

#include "common/stdafx.h"

#include <array>

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Character classes as bits of one table entry per byte value.
enum ECharacterClass : unsigned char
{
    CLASS_ALPHABETIC = 1,
    CLASS_NUMERIC = 2,
    CLASS_NAME = 4,  // what continues a name: alphabetic, numeric or a full stop
    CLASS_WHITESPACE = 8,
    CLASS_TEXT_ON_LINE = 16,  // what a quoted text holds but a line end or its closing quote
    CLASS_HIGH = 32           // a byte above 0x7F
};

// Letters of ASCII only; bytes above 0x7F are negative as signed chars and belong to no class
// but whitespace (and their own). The minus sign counts as a digit, so -12 and 12-3 are single
// number lexemes. Everything up to the blank as a signed char is whitespace but the newline, which
// is a lexeme of its own.
constexpr unsigned char ClassOf(int value)
{
    const signed char c = static_cast<signed char>(value);
    const bool alphabetic = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool numeric = (c >= '0' && c <= '9') || c == '-';
    unsigned char bits = 0;
    bits |= alphabetic ? CLASS_ALPHABETIC : 0;
    bits |= numeric ? CLASS_NUMERIC : 0;
    bits |= alphabetic || numeric || c == '.' ? CLASS_NAME : 0;
    bits |= c <= 0x20 && c != '\n' ? CLASS_WHITESPACE : 0;
    bits |= c != '\'' && c != '\n' ? CLASS_TEXT_ON_LINE : 0;
    bits |= c < 0 ? CLASS_HIGH : 0;
    return bits;
}

constexpr std::array<unsigned char, 256> MakeCharacterClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int value = 0; value < 256; ++value)
    {
        classes[static_cast<size_t>(value)] = ClassOf(value);
    }
    return classes;
}

constexpr std::array<unsigned char, 256> kCharacterClasses = MakeCharacterClasses();

inline bool IsOfClass(char c, unsigned char classMask)
{
    return (kCharacterClasses[static_cast<unsigned char>(c)] & classMask) != 0;
}

// What starts a name: an ASCII letter.
inline bool IsAlphabetic(char c)
{
    return IsOfClass(c, CLASS_ALPHABETIC);
}
// What starts a number: a digit or a minus sign.
inline bool IsNumeric(char c)
{
    return IsOfClass(c, CLASS_NUMERIC);
}
// What continues a name: a letter, a digit, a minus sign or a full stop.
inline bool IsNameCharacter(char c)
{
    return IsOfClass(c, CLASS_NAME);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
