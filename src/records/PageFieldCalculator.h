#pragma once
// The PDF page of each article, computed record by record during one load
// from the issue's year and month, the printed page and the page-offset
// table, which is merged with the records in one forward pass. GUI-free.
#include <wx/string.h>
#include <vector>

class PageFieldCalculator
{
public:
    // table: the page-offset entries in file order (characters 1-9 the key,
    // 10-13 the PDF page).
    explicit PageFieldCalculator(std::vector<wxString> table);

    // The page field of the next record from its fields 0, 1, 4 and 5:
    // the PDF page, or "-1" for a supplement. Call once per record, in file
    // order; every call counts the record in its issue.
    wxString Next(const wxString& year, const wxString& month, const wxString& kind, const wxString& page);

    // The integer at the start of text: blanks skipped, an optional sign,
    // decimal digits; 0 when there are none.
    static long LeadingNumber(const wxString& text);
    // The PDF page of a page-offset entry: LeadingNumber of characters 10 to 13.
    static long EntryPage(const wxString& entry);

private:
    wxString Compute(const wxString& year, const wxString& month, const wxString& kind, const wxString& page);
    // Moves the table position past entries whose key sorts before key; true,
    // with that entry's PDF page, when the entry there has the key.
    bool Scan(const wxString& key, long& pdfPage);

    std::vector<wxString> m_table;
    size_t m_position = 0;
    wxString m_issueYear = "0000";
    wxString m_issueMonth = "0";
    wxString m_paddedMonth;
    int m_sequence = 1;
    long m_basePage = 0;
    long m_offset = 0;
};
