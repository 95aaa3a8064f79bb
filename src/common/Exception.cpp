#include "common/stdafx.h"
#include "common/Exception.h"

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

namespace
{

// The template with each "%s" replaced by the next argument, without reading the arguments as
// formats; a missing argument is an empty text.
std::string Render(const char* format, const std::vector<std::string>& arguments)
{
    std::string message;
    size_t next = 0;
    for (const char* c = format; *c != '\0'; ++c)
    {
        if (c[0] == '%' && c[1] == 's')
        {
            if (next < arguments.size())
            {
                message += arguments[next];
            }
            ++next;
            ++c;
            continue;
        }
        message += *c;
    }
    return message;
}

}  // namespace

Exception::Exception(EErrorKind kind, std::vector<std::string> arguments, SSourceSpan span,
                     SErrorContext context)
    : m_Kind(kind),
      m_bHasKind(true),
      m_Arguments(std::move(arguments)),
      m_Span(std::move(span)),
      m_Context(std::move(context))
{
}

Exception::Exception(std::string message, std::string file, std::string function, int line)
    : m_Message(std::move(message)),
      m_File(std::move(file)),
      m_Function(std::move(function)),
      m_Line(line)
{
}

const std::string& Exception::GetArgument(size_t i) const
{
    static const std::string kNone;
    return i < m_Arguments.size() ? m_Arguments[i] : kNone;
}

std::string Exception::GetMessage() const
{
    return m_bHasKind ? Render(InfoOf(m_Kind).format, m_Arguments) : m_Message;
}

std::string Exception::GetDescription() const
{
    const SErrorKindInfo* info = m_bHasKind ? &InfoOf(m_Kind) : nullptr;
    std::ostringstream report;
    report << "Exception description:\n"
           << "File:\t\t" << (info ? info->unit : m_File) << "\n"
           << "Function:\t" << (info ? std::string() : m_Function) << "\n"
           << "Line:\t\t" << (info ? info->line : m_Line) << "\n"
           << "Message:\t" << GetMessage() << "\n";
    return report.str();
}

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
