#pragma once
// The PDF page of each article, computed record by record during one load
// from the issue's year and month, the printed page and the page-offset
// table, which is merged with the records in one forward pass. GUI-free.
#include <wx/string.h>
#include <string>
#include <string_view>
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
    wxString Next(std::wstring_view year, std::wstring_view month, std::wstring_view kind, std::wstring_view page);
    // The same from the record store's texts.
    wxString Next(std::u16string_view year, std::u16string_view month, std::u16string_view kind,
                  std::u16string_view page);

    // The integer at the start of text: blanks skipped, an optional sign,
    // decimal digits; 0 when there are none.
    static long LeadingNumber(std::wstring_view text);
    // The PDF page of a page-offset entry: LeadingNumber of characters 10 to 13.
    static long EntryPage(const wxString& entry);

private:
    long Compute(std::wstring_view year, std::wstring_view month, std::wstring_view kind, std::wstring_view page);
    // Moves the table position past entries whose key sorts before key; true,
    // with that entry's PDF page, when the entry there has the key.
    bool Scan(std::wstring_view key, long& pdfPage);

    struct Entry
    {
        std::wstring key;  // the first nine characters
        long page;
    };
    std::vector<Entry> m_table;
    std::wstring m_fields[4];  // the store's fields widened, reused record by record
    size_t m_position = 0;
    std::wstring m_issueYear = L"0000";
    std::wstring m_issueMonth = L"0";
    std::wstring m_key = L"0000   ";  // issue year, padded month and three blanks
    int m_sequence = 1;
    long m_basePage = 0;
    long m_offset = 0;
};
