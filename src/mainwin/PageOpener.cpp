/*
 * Turns a record's year, month and page, together with the root folder and viewer from the
 * settings, into one of three outcomes: nothing, an argument vector for starting the viewer, or a
 * message with its caption. Decide pads the month and tries the four candidate files in order. For
 * the first file that exists, it checks the viewer and builds the arguments through
 * ViewerArguments, which splits the parameter template with SplitWords before filling in the
 * placeholders. NotAnOption guards the program path and the PDF path, and StartFailed gives the
 * message for a start that fails later.
 */
#include "mainwin/PageOpener.h"

wxString PageOpener::PadMonth(const wxString& month)
{
    // For example "3" becomes "03", while "12" and an empty month stay as they are.
    return month.length() == 1 ? "0" + month : month;
}

std::vector<wxFileName> PageOpener::Candidates(const wxString& root, const wxString& year,
                                               const wxString& paddedMonth)
{
    // With root "R/", year "2005" and month "03", the candidates are R/2005/KM200503.pdf,
    // R/2005/kelmo_pdf/KM200503.pdf, R/2005/200503.pdf and R/2005/kelmo_pdf/200503.pdf.
    const wxString dir = root + year;
    const wxString issue = year + paddedMonth + ".pdf";
    return {wxFileName(dir + "/KM" + issue), wxFileName(dir + "/kelmo_pdf" + "/KM" + issue),
            wxFileName(dir + "/" + issue), wxFileName(dir + "/kelmo_pdf" + "/" + issue)};
}

std::vector<wxString> PageOpener::SplitWords(const wxString& text)
{
    std::vector<wxString> words;
    wxString word;
    // A quote toggles grouping and is dropped from the word. It also marks a word as begun, so a
    // bare "" yields an empty argument; an unclosed quote groups everything to the end.
    bool inWord = false, quoted = false;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it)
    {
        const wxUniChar c = *it;
        if (c == '"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (c == ' ' || c == '\t'))
        {
            // A run of blanks gives no empty words, since only a begun word is pushed.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        }
        else
        {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<wxString> PageOpener::ViewerArguments(const wxString& viewer, const wxString& viewerParam,
                                                  const wxString& pdfPath, const wxString& page)
{
    std::vector<wxString> argv{viewer};
    for (wxString word : SplitWords(viewerParam))
    {
        // Every occurrence inside the word is replaced: with page "12", the word "--page=%page%"
        // becomes "--page=12", and a word "%pdf%" becomes the whole path as one argument.
        word.Replace("%pdf%", pdfPath);
        word.Replace("%page%", page);
        argv.push_back(word);
    }
    return argv;
}

wxString PageOpener::NotAnOption(const wxString& path)
{
    return path.StartsWith("-") ? "./" + path : path;
}

PageOpener::Outcome PageOpener::StartFailed(const wxString& viewer)
{
    Outcome outcome;
    outcome.kind = Outcome::Message;
    outcome.caption = wxS("ページビューワを起動できません");
    outcome.message = wxS("ページビューワを起動できません\n\n") + viewer +
                      wxS("\n\n実行できるプログラムか確認してください。");
    return outcome;
}

PageOpener::Outcome PageOpener::Decide(const Request& request)
{
    Outcome outcome;
    // A record without a page opens nothing and shows no message.
    if (request.page.empty())
        return outcome;
    const wxString month = PadMonth(request.month);
    const std::vector<wxFileName> candidates = Candidates(request.root, request.year, month);
    // The first existing file decides the outcome, and the later candidates are not looked at.
    for (const wxFileName& pdf : candidates)
    {
        if (!pdf.FileExists())
            continue;
        if (!wxFileName::FileExists(request.viewer))
        {
            outcome.kind = Outcome::Message;
            outcome.caption = wxS("ページビューワが見つかりません");
            outcome.message = wxS("ページビューワが見つかりません\n\n") + request.viewer +
                              wxS("        \n\nパスが正しく設定されているか確認してください。") +
                              wxS("\nパス指定の \\ は / に直して設定してください。");
        }
        else if (request.pageNumber > 0)
        {
            outcome.kind = Outcome::Start;
            // A program name without a folder would be looked up in PATH, not
            // where its existence was just checked.
            const wxString program =
                request.viewer.Find('/') == wxNOT_FOUND ? "./" + request.viewer : NotAnOption(request.viewer);
            outcome.argv =
                ViewerArguments(program, request.viewerParam, NotAnOption(pdf.GetFullPath()), request.page);
        }
        // An existing viewer with a page number of zero or less falls through to here, so the
        // outcome stays Nothing.
        return outcome;
    }
    // Years are compared as strings, which matches numeric order for four-digit years. For a year
    // of 1998 or earlier, a missing file gives no message.
    if (request.year > "1998")
    {
        // The message names the folder of the first candidate for years before 2013 and of the
        // fourth from 2013 on, for example R/2005 or R/2014/kelmo_pdf.
        const wxFileName& expected = request.year < "2013" ? candidates[0] : candidates[3];
        outcome.kind = Outcome::Message;
        outcome.caption = wxS("ファイルが見つかりません");
        outcome.message = wxS("ご指定の記事が見つかりません\n\nディレクトリ：") + expected.GetPath() +
                          wxS("\nケルモ：") + request.year + wxS("年") + month + wxS("月号") +
                          wxS("\n\nCDROMのパスが正しく設定されているか確認してください。") +
                          wxS("\nパス指定の \\ は / に直して設定してください。") +
                          wxS("\nまた、CDROM版が正しく配置されているか確認してください。");
    }
    return outcome;
}
