/*
 * Turns each record's issue year and month, article kind and printed page into a PDF page, and
 * carries the gap between printed and PDF page from record to record. The constructor splits each
 * table entry into key and page. Next runs Compute, counts the record and writes the number.
 * Compute looks up the issue's key and then the article's key through Scan. Scan only moves
 * forward, so a key is found only when the table and the records ascend alike.
 */
#include "records/PageFieldCalculator.h"

#include <climits>

PageFieldCalculator::PageFieldCalculator(std::vector<wxString> table)
{
    m_table.reserve(table.size());
    for (const wxString& entry : table)
        m_table.push_back({entry.Left(9).ToStdWstring(), EntryPage(entry)});
}

// Example: "  -12ab" gives -12, and "+" alone gives 0; clamping at INT_MAX on each digit keeps a
// long run of digits from overflowing.
long PageFieldCalculator::LeadingNumber(std::wstring_view text)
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
        value = value * 10 + static_cast<long>(text[i] - '0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return negative ? -value : value;
}

long PageFieldCalculator::EntryPage(const wxString& entry)
{
    const wxString page = entry.Mid(9, 4);
    return LeadingNumber(std::wstring_view(page.wc_str(), page.length()));
}

wxString PageFieldCalculator::Next(std::wstring_view year, std::wstring_view month, std::wstring_view kind,
                                   std::wstring_view page)
{
    const long result = Compute(year, month, kind, page);
    ++m_sequence;
    // Cheaper than a formatted write for a number of a few digits.
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* at = end;
    // Negated in unsigned arithmetic so that the most negative long still has a magnitude; 24
    // places hold any 64-bit value and its sign.
    unsigned long magnitude = result < 0 ? 0UL - static_cast<unsigned long>(result) : static_cast<unsigned long>(result);
    do
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (result < 0)
        *--at = L'-';
    return wxString(at, static_cast<size_t>(end - at));
}

wxString PageFieldCalculator::Next(std::u16string_view year, std::u16string_view month, std::u16string_view kind,
                                   std::u16string_view page)
{
    // The four fields are short and hold only basic-plane characters.
    const std::u16string_view from[4] = {year, month, kind, page};
    for (int i = 0; i < 4; ++i)
        m_fields[i].assign(from[i].begin(), from[i].end());
    return Next(m_fields[0], m_fields[1], m_fields[2], m_fields[3]);
}

long PageFieldCalculator::Compute(std::wstring_view year, std::wstring_view month, std::wstring_view kind,
                                  std::wstring_view page)
{
    // A supplement is named after the article's kind, never at its very start.
    if (kind.find(L"付録", 1) != std::wstring_view::npos || kind.find(L"別冊", 1) != std::wstring_view::npos)
        return -1;
    // A supplement returns before any issue state changes, yet Next still counts it in the
    // sequence.
    long printed = LeadingNumber(page);
    long tablePage;
    // A new issue: its key is the year, the month padded to two digits and three blanks, e.g. year
    // 2001, month 5 gives "200105   ". Its table page, or 4 when there is none, fixes the offset:
    // table page 6 at printed page 1 gives -5.
    if (year != m_issueYear || month != m_issueMonth)
    {
        m_issueYear = year;
        m_issueMonth = month;
        m_sequence = 1;
        m_basePage = 4;
        m_key = m_issueYear;
        if (month.length() == 1)
            m_key += L'0';
        m_key += month;
        m_key += L"   ";
        if (Scan(m_key, tablePage))
            m_basePage = tablePage;
        m_offset = printed - m_basePage;
    }
    // Within an issue the PDF page follows the printed page: with offset -5, printed page 3 gives
    // 8.
    m_basePage = printed - m_offset;
    // The sequence number written with "%3d".
    const size_t tail = m_key.length() - 3;
    // The three blanks become the sequence, so record 2 looks up "200105  2". A match resets page
    // and offset for this and later records: table page 20 at printed page 3 gives -17.
    m_key.resize(tail);
    const std::wstring number = std::to_wstring(m_sequence);
    if (number.length() < 3)
        m_key.append(3 - number.length(), L' ');
    m_key += number;
    if (Scan(m_key, tablePage))
    {
        m_basePage = tablePage;
        m_offset = printed - tablePage;
    }
    // Back to the issue key with blanks, so the next call's resize cuts the same tail.
    m_key.resize(tail);
    m_key += L"   ";
    return m_basePage;
}

bool PageFieldCalculator::Scan(std::wstring_view key, long& pdfPage)
{
    // Once past the end, every later lookup fails at once.
    if (m_position >= m_table.size())
        return false;
    while (m_position < m_table.size() && std::wstring_view(m_table[m_position].key).compare(key) < 0)
        ++m_position;
    if (m_position < m_table.size() && m_table[m_position].key == key)
    {
        pdfPage = m_table[m_position].page;
        // Stepping past the match means a repeated key is matched by the next lookup of that key,
        // not by this one again.
        ++m_position;
        return true;
    }
    return false;
}
