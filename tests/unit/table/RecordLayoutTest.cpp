// A printed text field is read back as the table's text: a byte dropped, a quote not written
// twice or a byte printed from past the field's end would change the data a reader gets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "table/RecordLayout.h"

namespace
{

using QueryEvaluator::SField;

// The field as it must print: between quotes, each quote inside it written twice.
std::string Expected(const std::string& text)
{
    std::string printed = "'";
    for (char c : text)
    {
        printed += c;
        if (c == '\'')
        {
            printed += '\'';
        }
    }
    return printed + "'";
}

// Every length of text up to N, plain and with a quote at each place, in char(N) fields of
// sizes on both sides of an eight-byte word and of char(31), past which a text is copied whole
// instead of byte by byte. The field lies between an int and bytes that are neither NUL nor a
// quote, so that nothing outside it can print.
TEST(RecordLayoutTest, TextFieldsPrintWholeWithTheirQuotesDoubled)
{
    for (size_t n : {1, 2, 7, 8, 9, 15, 16, 17, 20, 31, 32, 40})
    {
        const SField field{4, n + 1, false};
        for (size_t length = 0; length <= n; ++length)
        {
            for (size_t quoteAt = 0; quoteAt <= length; ++quoteAt)
            {
                std::string text;
                for (size_t i = 0; i < length; ++i)
                {
                    text += static_cast<char>(i == quoteAt ? '\'' : 'a' + i % 26);
                }
                if (quoteAt + 1 < length)
                {
                    text[length - 1] = '\'';  // a second quote, at the end
                }
                std::vector<char> record(4 + n + 1 + 8, 'x');
                ASSERT_TRUE(field.WriteText(record.data(), text.data(), text.size(), true));
                std::vector<char> out(field.PrintedSize() + 1, '#');
                char* end = field.Print(out.data(), record.data());
                ASSERT_LE(end, out.data() + field.PrintedSize());
                EXPECT_EQ(std::string(out.data(), end), Expected(text))
                    << "char(" << n << ") holding " << text;
                EXPECT_EQ(out.back(), '#') << "wrote past its room, char(" << n << ")";

                std::string appended = "head,";
                field.Append(appended, record.data());
                EXPECT_EQ(appended, "head," + Expected(text)) << "char(" << n << ")";
            }
        }
    }
}

// A field being written may fill all its bytes, with no NUL: it prints up to its end.
TEST(RecordLayoutTest, AFieldWithoutItsNulPrintsUpToItsEnd)
{
    for (size_t n : {7, 8, 15, 16})
    {
        const SField field{0, n + 1, false};
        std::vector<char> record(n + 1 + 8, 'b');
        record[3] = '\'';
        std::vector<char> out(field.PrintedSize(), '#');
        char* end = field.Print(out.data(), record.data());
        EXPECT_EQ(std::string(out.data(), end),
                  Expected(std::string(record.data(), record.data() + n + 1)))
            << "char(" << n << ")";
    }
}

// A text's length is its bytes up to the first NUL in its field, or the whole field without one,
// for fields short and long, at any offset, whatever lies past the NUL and past the field.
TEST(RecordLayoutTest, TextLengthsStopAtTheFirstNulWithinTheField)
{
    for (size_t size = 1; size <= 40; ++size)
    {
        for (size_t offset : {0, 3})
        {
            const SField field{offset, size, false};
            for (size_t length = 0; length <= size; ++length)
            {
                std::vector<char> record(offset + size + 16, '\0');
                std::fill(record.begin(), record.begin() + static_cast<long>(offset), 'o');
                std::fill(record.begin() + static_cast<long>(offset),
                          record.begin() + static_cast<long>(offset + length), '\xE9');
                std::fill(record.begin() + static_cast<long>(offset + size), record.end(), 'p');
                if (length + 1 < size)
                {
                    // A second NUL, and bytes that are not zero, past the first.
                    record[offset + length + 1] = 'x';
                }
                EXPECT_EQ(field.TextLength(record.data()), length)
                    << "size " << size << " offset " << offset << " length " << length;
            }
        }
    }
}

// Texts order as strcmp orders them, by unsigned bytes up to the NUL, whatever the sizes of
// the two fields (a fitted field beside its declared size) and whatever lies past each NUL in
// the field, and on both sides of an eight-byte word: texts that differ only past 8 bytes, that
// are prefixes of one another, that end where the other differs, and bytes above 0x7F.
TEST(RecordLayoutTest, TextsCompareAsStrcmpOrdersThem)
{
    const std::string base = "abcdefghijklmnopq";
    std::vector<std::string> texts = {"", "\x80", "\xC3\xA9", "z"};
    for (size_t length = 0; length <= base.size(); ++length)
    {
        const std::string prefix = base.substr(0, length);
        texts.push_back(prefix);
        texts.push_back(prefix + "\x01");
        texts.push_back(prefix + "\xFF");
        if (length > 0)
        {
            std::string lower = prefix;
            --lower.back();
            texts.push_back(lower);
        }
    }
    const auto sign = [](int order) { return (order > 0) - (order < 0); };
    for (const size_t firstSize : {19, 24, 40})
    {
        for (const size_t secondSize : {19, 24, 40})
        {
            const SField first{2, firstSize, false};
            const SField second{1, secondSize, false};
            for (const std::string& a : texts)
            {
                for (const std::string& b : texts)
                {
                    std::vector<char> left(2 + firstSize, 'L');
                    std::vector<char> right(1 + secondSize, 'R');
                    ASSERT_TRUE(first.WriteText(left.data(), a.data(), a.size(), false));
                    ASSERT_TRUE(second.WriteText(right.data(), b.data(), b.size(), false));
                    EXPECT_EQ(sign(first.CompareWith(left.data(), second, right.data())),
                              sign(std::strcmp(a.c_str(), b.c_str())))
                        << '"' << a << "\" against \"" << b << "\" in " << firstSize << " and "
                        << secondSize << " bytes";
                }
            }
        }
    }
}

// Equal fields are told from fields that differ in any one byte, at every size that the
// comparison reads in words of its own and on both sides of them.
TEST(RecordLayoutTest, SameBytesSeeEveryByte)
{
    for (size_t size = 0; size <= 24; ++size)
    {
        std::vector<char> first(size + 1);
        for (size_t i = 0; i < first.size(); ++i)
        {
            first[i] = static_cast<char>('a' + i);
        }
        std::vector<char> second = first;
        second[size] = '!';
        EXPECT_TRUE(QueryEvaluator::SameBytes(first.data(), second.data(), size)) << size;
        for (size_t at = 0; at < size; ++at)
        {
            std::vector<char> other = first;
            other[at] = '!';
            EXPECT_FALSE(QueryEvaluator::SameBytes(first.data(), other.data(), size))
                << "byte " << at << " of " << size;
        }
    }
}

}  // namespace
