#include "records/PageFieldCalculator.h"

#include <climits>

PageFieldCalculator::PageFieldCalculator(std::vector<wxString> table)
    : m_table(std::move(table))
{
}

long PageFieldCalculator::LeadingNumber(const wxString& text)
{
    size_t i = 0, n = text.length();
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    // Kept within int: the page is written as an int and offsets are differences of two pages.
    long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + static_cast<long>(text[i].GetValue() - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return negative ? -value : value;
}

long PageFieldCalculator::EntryPage(const wxString& entry)
{
    return LeadingNumber(entry.Mid(9, 4));
}

wxString PageFieldCalculator::Next(const wxString& year, const wxString& month, const wxString& kind,
                                   const wxString& page)
{
    wxString result = Compute(year, month, kind, page);
    ++m_sequence;
    return result;
}

wxString PageFieldCalculator::Compute(const wxString& year, const wxString& month, const wxString& kind,
                                      const wxString& page)
{
    // A supplement is named after the article's kind, never at its very start.
    if (kind.find(wxS("付録"), 1) != wxString::npos || kind.find(wxS("別冊"), 1) != wxString::npos)
        return "-1";
    long printed = LeadingNumber(page);
    long tablePage;
    if (year != m_issueYear || month != m_issueMonth)
    {
        m_issueYear = year;
        m_issueMonth = month;
        m_sequence = 1;
        m_basePage = 4;
        m_paddedMonth = month.length() == 1 ? "0" + month : month;
        if (Scan(m_issueYear + m_paddedMonth + "   ", tablePage))
            m_basePage = tablePage;
        m_offset = printed - m_basePage;
    }
    m_basePage = printed - m_offset;
    if (Scan(m_issueYear + m_paddedMonth + wxString::Format("%3d", m_sequence), tablePage))
    {
        m_basePage = tablePage;
        m_offset = printed - tablePage;
    }
    return wxString::Format("%ld", m_basePage);
}

bool PageFieldCalculator::Scan(const wxString& key, long& pdfPage)
{
    if (m_position >= m_table.size())
        return false;
    while (m_position < m_table.size() && m_table[m_position].Mid(0, 9).compare(key) < 0)
        ++m_position;
    if (m_position < m_table.size() && m_table[m_position].Mid(0, 9) == key)
    {
        pdfPage = EntryPage(m_table[m_position]);
        ++m_position;
        return true;
    }
    return false;
}
