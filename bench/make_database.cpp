// Writes an invented article index of the monthly magazine ケルモ in CP932, the
// shape of the real database: benchmarks, load tests and the sample use it.
//
//   make_database [--quoted] OUT.csv COUNT [PAGETABLE.txt [PAGEMAP.txt]]
//
// --quoted writes every field that is not a bare number in double quotes.
// PAGETABLE.txt receives the page-offset lines that make every article's page
// field its true page in the issue's PDF file. PAGEMAP.txt receives, per issue,
// how that PDF file is laid out, for the sample's PDF maker:
//   YYYYMM PAGES PDF:PRINTED ...
// From PDF page PDF on, the pages carry the printed numbers PRINTED, PRINTED+1,
// ...; PRINTED 0 starts an unnumbered insert; pages before the first pair are
// the cover and contents. The output depends on COUNT only (fixed seed).
#include "records/Cp932.h"

#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    // Uniform in [lo, hi]; the engine's raw output keeps the stream the same
    // whatever the standard library's distributions do.
    int Between(int lo, int hi) { return lo + static_cast<int>(m_engine() % static_cast<unsigned>(hi - lo + 1)); }
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <typename T, size_t N> const T& Pick(const T (&items)[N]) { return items[Between(0, N - 1)]; }

private:
    std::mt19937 m_engine;
};

const wchar_t* const kHeader[] = {L"発行年", L"月号", L"通巻号数", L"コーナー", L"種類", L"開始ページ", L"ページ数",
                                  L"メイン・タイトル", L"サブタイトル", L"著者", L"キーワード", L"分類", L"備考"};

const wchar_t* const kCorners[] = {L"ものづくり工房", L"はじめての電子工作", L"ﾏｲｺﾝ活用講座", L"基板設計入門",
                                   L"オーディオ自作室", L"ロボット製作記", L"プログラミング道場", L"Q&A 回路相談室",
                                   L"工具と道具", L"海外レポート", L"測定器の使い方", L"アマチュア無線の窓"};
const wchar_t* const kNewsCorners[] = {L"新製品ニュース", L"イベント情報", L"読者のひろば", L"編集部だより",
                                       L"ﾌﾞｯｸﾚﾋﾞｭｰ"};
const wchar_t* const kThemes[] = {L"はじめてのマイコン制御", L"真空管アンプ再入門", L"Raspberry Piで作るIoT",
                                  L"３Ｄプリンタ活用術", L"電源回路のすべて", L"ＬＥＤイルミネーション",
                                  L"センサーで測る暮らし", L"USB-Cと給電の基礎", L"ﾃﾞｼﾞﾀﾙｵｰﾃﾞｨｵ最前線",
                                  L"ノイズ対策の勘どころ", L"モーター制御入門", L"無線モジュール徹底比較"};
const wchar_t* const kThings[] = {L"温湿度ロガー", L"ヘッドホンアンプ", L"ＬＥＤ時計", L"ライントレースロボット",
                                  L"ミニ四駆用コントローラ", L"FMラジオ", L"デジタル電圧計", L"ﾀｲﾏｰ回路",
                                  L"赤外線リモコン", L"太陽電池充電器", L"ゲーム機", L"電子オルゴール",
                                  L"ＵＳＢ－シリアル変換器", L"12V安定化電源", L"ステッピングモーター駆動回路"};
const wchar_t* const kTopics[] = {L"Arduino", L"Raspberry Pi", L"PIC", L"オペアンプ", L"ｱﾅﾛｸﾞ回路", L"I2C",
                                  L"真空管", L"トランジスタ", L"ＦＰＧＡ", L"Python", L"Ｃ言語", L"ESP32"};
const wchar_t* const kActions[] = {L"作り方", L"改造記", L"設計と製作", L"徹底解剖", L"使いこなし",
                                   L"トラブル対策", L"活用テクニック", L"自作ガイド"};
const wchar_t* const kSubtitles[] = {L"～基礎から応用まで～", L"～部品選びのコツ～", L"－実測データ付き－",
                                     L"週末に作れる簡単工作", L"失敗しない配線のポイント",
                                     L"部品代1,000円以下で作る", L"いわゆる\"定番\"回路を見直す",
                                     L"音, 光, そして\"動き\"", L"ﾊﾝﾀﾞ付けのｺﾂ", L"～㈱ケルモ技研の協力による～"};
const wchar_t* const kSeriesMarks[] = {L"①", L"②", L"③", L"④", L"⑤", L"⑥", L"⑦", L"⑧", L"⑨", L"⑩",
                                       L"⑪", L"⑫", L"⑬", L"⑭", L"⑮", L"⑯", L"⑰", L"⑱", L"⑲", L"⑳"};
const wchar_t* const kNewsTitles[] = {L"新型ワンボードマイコン発売", L"秋葉原で部品市開催", L"読者作品コンテスト結果発表",
                                      L"オシロスコープの新製品", L"はんだごて各社の新モデル", L"メイカーフェア出展レポート",
                                      L"\"ケルモ賞\"の応募要項", L"正誤表", L"次号予告", L"プレゼントのお知らせ"};
const wchar_t* const kFamily[] = {L"山田", L"髙橋", L"佐藤", L"鈴木", L"山﨑", L"田中", L"伊藤", L"渡辺",
                                  L"中村", L"小林", L"加藤", L"吉田", L"松本", L"井上", L"木村", L"齋藤"};
const wchar_t* const kGiven[] = {L"太郎", L"一郎", L"花子", L"健", L"真理子", L"誠", L"裕子", L"修",
                                 L"美穂", L"隆", L"直樹", L"恵"};
const wchar_t* const kGroupAuthors[] = {L"ケルモ編集部", L"㈱ケルモ技研", L"ケルモ編集部 電子工作班",
                                        L"日本自作ｸﾗﾌﾞ"};
const wchar_t* const kKeywords[] = {L"電子工作", L"はんだ付け", L"回路図", L"マイコン", L"センサー", L"LED",
                                    L"アンプ", L"電源", L"ﾌﾟﾛｸﾞﾗﾐﾝｸﾞ", L"ロボット", L"無線", L"測定",
                                    L"ＰＣＢ", L"3D CAD", L"ノイズ", L"モーター"};
const wchar_t* const kClasses[] = {L"電子工作", L"プログラミング", L"オーディオ", L"ロボット", L"工具・測定",
                                   L"無線・通信", L"読み物"};
const wchar_t* const kNotes[] = {L"カラー", L"正誤表あり（次号P.12）", L"ﾀﾞｳﾝﾛｰﾄﾞ ﾃﾞｰﾀあり",
                                 L"再録：1998年5月号", L"プリント基板頒布あり", L"関連記事：前号P.40－45"};
const wchar_t* const kSupplementKinds[] = {L"別冊付録", L"綴込付録", L"特別付録", L"とじ込み別冊"};
const wchar_t* const kSupplementTitles[] = {L"部品カタログ", L"回路図集", L"ポスター：抵抗のカラーコード早見表",
                                            L"データブック", L"工作用型紙"};

// Writes a field so that the reader's splitter gives back exactly the text:
// a comma needs a quoted section, which the first quote of the text ends,
// and a leading quote needs a blank before it (the blank is trimmed away).
// With quoteAll, every text field is quoted, as many public CSV exports write
// them; an empty one stays empty (to the reader "" opens a quoted section)
// and a leading quote still needs its blank.
bool g_quoteAll = false;

bool IsNumber(const std::wstring& text)
{
    return !text.empty() && text.find_first_not_of(L"-0123456789") == std::wstring::npos;
}

std::wstring CsvField(const std::wstring& text)
{
    if (g_quoteAll && !text.empty() && !IsNumber(text) && text[0] != L'"')
    {
        const size_t quote = text.find(L'"');
        if (quote == std::wstring::npos)
            return L"\"" + text + L"\"";
        if (text.find(L',', quote) != std::wstring::npos)
        {
            std::fprintf(stderr, "make_database: field cannot be written: %ls\n", text.c_str());
            std::exit(1);
        }
        return L"\"" + text.substr(0, quote) + L"\"" + text.substr(quote);
    }
    const size_t comma = text.rfind(L',');
    if (comma == std::wstring::npos)
        return !text.empty() && text[0] == L'"' ? L" " + text : text;
    const size_t quote = text.find(L'"');
    if (quote == std::wstring::npos)
        return L"\"" + text + L"\"";
    if (quote < comma)
    {
        std::fprintf(stderr, "make_database: field cannot be written: %ls\n", text.c_str());
        std::exit(1);
    }
    return L"\"" + text.substr(0, quote) + L"\"" + text.substr(quote);
}

std::wstring Number(int n)
{
    return std::to_wstring(n);
}

struct Article
{
    std::vector<std::wstring> fields;
    bool supplement = false;
};

class Generator
{
public:
    explicit Generator(int count) : m_random(20051203), m_left(count)
    {
        // Enough monthly issues, ending about December 2020, to hold COUNT
        // articles at no fewer than twelve an issue.
        m_perIssue = std::max(12, (count + 371) / 372);
        const int issues = (count + m_perIssue - 1) / m_perIssue;
        const int first = 2020 * 12 + 11 - (issues - 1);
        m_year = first / 12;
        m_month = first % 12 + 1;
    }

    void Run(std::string& database, std::wstring& table, std::string& map)
    {
        std::wstring header;
        for (const wchar_t* name : kHeader)
            header += (header.empty() ? L"" : L",") + CsvField(name);
        AppendLine(database, header);
        while (m_left > 0)
        {
            Issue(database, table, map);
            if (++m_month > 12)
            {
                m_month = 1;
                ++m_year;
            }
        }
    }

private:
    static void AppendLine(std::string& out, const std::wstring& line)
    {
        out += Cp932::Encode(wxString(line));
        out += "\r\n";
    }

    std::wstring Author()
    {
        if (m_random.Chance(10))
            return m_random.Pick(kGroupAuthors);
        auto person = [this] {
            const wchar_t* sep = m_random.Pick({L"", L" ", L"　"});
            return std::wstring(m_random.Pick(kFamily)) + sep + m_random.Pick(kGiven);
        };
        std::wstring names = person();
        if (m_random.Chance(15))
            names += std::wstring(m_random.Pick({L", ", L"・", L"／"})) + person();
        if (m_random.Chance(5))
            names = L"文：" + names + L"，写真：" + person();
        return names;
    }

    std::wstring Keywords()
    {
        const wchar_t* sep = m_random.Pick({L",", L"、", L" "});
        std::wstring words;
        for (int i = m_random.Between(0, 4); i > 0; --i)
            words += (words.empty() ? L"" : sep) + std::wstring(m_random.Pick(kKeywords));
        return words;
    }

    Article Regular(const std::wstring& issueNo, const std::wstring& theme, int index, int& page)
    {
        std::wstring corner, kind, title, sub;
        int length;
        if (index < 3)
        {
            corner = L"特集：" + theme;
            kind = L"特集";
            title = std::wstring(m_random.Pick(kTopics)) + L"で作る" + m_random.Pick(kThings);
            length = m_random.Between(4, 12);
        }
        else if (m_random.Chance(25))
        {
            corner = m_random.Pick(kNewsCorners);
            kind = L"ニュース";
            title = m_random.Pick(kNewsTitles);
            length = 1;
        }
        else
        {
            corner = m_random.Pick(kCorners);
            const int part = m_random.Between(0, 19);
            kind = part == 0 ? L"新連載" : m_random.Chance(10) ? L"最終回" : L"連載";
            title = std::wstring(m_random.Pick(kThings)) + L"の" + m_random.Pick(kActions) + kSeriesMarks[part];
            length = m_random.Between(2, 6);
        }
        if (m_random.Chance(40))
            sub = m_random.Pick(kSubtitles);
        const int start = page;
        // News items share a page now and then; elsewhere an advert may follow.
        page += (length == 1 && m_random.Chance(40)) ? 0 : length + (m_random.Chance(20) ? 1 : 0);
        Article a;
        a.fields = {Number(m_year), Number(m_month), issueNo, corner, kind, Number(start),
                    m_random.Chance(3) ? L"" : Number(length), title, sub, Author(), Keywords(),
                    m_random.Pick(kClasses), m_random.Chance(8) ? m_random.Pick(kNotes) : L""};
        return a;
    }

    Article Supplement(const std::wstring& issueNo, int& page)
    {
        const int length = m_random.Between(8, 32);
        Article a;
        a.supplement = true;
        a.fields = {Number(m_year), Number(m_month), issueNo, L"付録", m_random.Pick(kSupplementKinds),
                    Number(page), Number(length), m_random.Pick(kSupplementTitles), L"", L"ケルモ編集部", L"",
                    L"付録", L""};
        page += length;
        return a;
    }

    void Issue(std::string& database, std::wstring& table, std::string& map)
    {
        const std::wstring issueNo = Number((m_year - 1960) * 12 + m_month);
        const std::wstring theme = m_random.Pick(kThemes);
        int count = std::min(m_left, m_random.Between(m_perIssue * 3 / 4, m_perIssue * 5 / 4));
        m_left -= count;

        std::vector<Article> before, after;
        int supplementPage = 1;
        if (count > 1 && m_random.Chance(12))
        {
            const int n = std::min(count - 1, m_random.Between(1, 3));
            for (int i = 0; i < n; ++i)
                (m_random.Chance(25) ? before : after).push_back(Supplement(issueNo, supplementPage));
            count -= n;
        }

        // The PDF holds the cover, adverts and contents before the first
        // article; an unnumbered colour insert may push later pages on.
        const int firstPage = m_random.Between(3, 9);
        const int firstPdf = m_random.Chance(70) ? 4 : m_random.Pick({2, 3, 5, 6, 7, 8});
        const int insertAt = (count > 3 && m_random.Chance(15)) ? m_random.Between(2, count - 1) : -1;
        int offset = firstPage - firstPdf;
        char key[32];
        std::snprintf(key, sizeof key, "%04d%02d", m_year, m_month);
        std::string mapLine = std::string(key) + " ";
        std::string pairs = " " + std::to_string(firstPdf) + ":" + std::to_string(firstPage);
        if (firstPdf != 4)
            table += Wide(key) + L"   " + Pad(firstPdf) + L"\r\n";

        for (const Article& a : before)
            AppendLine(database, Join(a.fields));
        int page = firstPage;
        int lastStart = -1;
        for (int i = 0; i < count; ++i)
        {
            if (i == insertAt)
            {
                if (page == lastStart)
                    ++page; // an insert never splits a shared page
                const int insert = m_random.Between(2, 8);
                pairs += " " + std::to_string(page - offset) + ":0";
                offset -= insert;
                pairs += " " + std::to_string(page - offset) + ":" + std::to_string(page);
                char seq[16];
                std::snprintf(seq, sizeof seq, "%3d", i + 1);
                table += Wide(key) + Wide(seq) + Pad(page - offset) + L"  カラー折込\r\n";
            }
            lastStart = page;
            AppendLine(database, Join(Regular(issueNo, theme, i, page).fields));
        }
        for (const Article& a : after)
            AppendLine(database, Join(a.fields));
        map += mapLine + std::to_string(page - offset) + pairs + "\n";
    }

    static std::wstring Pad(int pdfPage)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%4d", pdfPage);
        return Wide(text);
    }

    static std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

    static std::wstring Join(const std::vector<std::wstring>& fields)
    {
        std::wstring line;
        for (size_t i = 0; i < fields.size(); ++i)
            line += (i ? L"," : L"") + CsvField(fields[i]);
        return line;
    }

    Random m_random;
    int m_left;
    int m_perIssue = 12;
    int m_year = 0;
    int m_month = 0;
};

bool Write(const char* path, const std::string& bytes)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--quoted") == 0)
    {
        g_quoteAll = true;
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > 5 || std::atoi(argv[2]) < 1)
    {
        std::fprintf(stderr, "usage: make_database [--quoted] OUT.csv COUNT [PAGETABLE.txt [PAGEMAP.txt]]\n");
        return 2;
    }
    wxInitializer init;
    std::string database, map;
    std::wstring table;
    Generator(std::atoi(argv[2])).Run(database, table, map);
    for (int i = 1; i < argc; ++i)
    {
        if (i == 2)
            continue;
        const std::string& bytes = i == 1 ? database : i == 3 ? Cp932::Encode(wxString(table)) : map;
        if (!Write(argv[i], bytes))
        {
            std::fprintf(stderr, "make_database: cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
