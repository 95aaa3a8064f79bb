// The program's one error type and the composition of its messages.
#ifndef RAEVAL_EXCEPTION_H
#define RAEVAL_EXCEPTION_H

#include "common/stdafx.h"

// Formats the arguments by the C printf rules. The result is never cut, however long.
inline std::string ComposeString(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list retry;
    va_copy(retry, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string result;
    if (length < 0)
    {
        va_end(retry);
        return result;
    }
    if (static_cast<size_t>(length) < sizeof buffer)
    {
        result.assign(buffer, static_cast<size_t>(length));
    }
    else
    {
        std::vector<char> large(static_cast<size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, retry);
        result.assign(large.data(), static_cast<size_t>(length));
    }
    va_end(retry);
    return result;
}

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

// Where an error was raised and what went wrong. Errors are thrown by value and caught once,
// in main, which prints GetDescription().
class Exception
{
public:
    Exception() : m_Line(0) {}
    Exception(std::string message, std::string file, std::string function, int line);

    // The five-line report: description, file, function, line and message.
    std::string GetDescription() const;
    std::string GetMessage() const { return m_Message; }
    void SetMessage(std::string message) { m_Message = std::move(message); }

private:
    std::string m_Message;
    std::string m_File;
    std::string m_Function;
    int m_Line;
};

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60

#endif
