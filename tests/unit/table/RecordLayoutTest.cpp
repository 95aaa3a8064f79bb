// A printed text field is read back as the table's text: a byte dropped, a quote not written
// twice or a byte printed from past the field's end would change the data a reader gets.
#include <gtest/gtest.h>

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

}  // namespace
