#include "common/stdafx.h"
#include "common/Exception.h"

namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
{

Exception::Exception(std::string message, std::string file, std::string function, int line)
    : m_Message(std::move(message)),
      m_File(std::move(file)),
      m_Function(std::move(function)),
      m_Line(line)
{
}

std::string Exception::GetDescription() const
{
    std::ostringstream report;
    report << "Exception description:\n"
           << "File:\t\t" << m_File << "\n"
           << "Function:\t" << m_Function << "\n"
           << "Line:\t\t" << m_Line << "\n"
           << "Message:\t" << m_Message << "\n";
    return report.str();
}

}  // namespace Common_5D0C2B4E_93A1_4F6B_8E27_1C9A4D3B7E60
