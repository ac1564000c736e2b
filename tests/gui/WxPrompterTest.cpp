// The program's own questions speak Japanese on their buttons whatever the
// locale, and the locale keeps numbers in the C library's plain form.
#include "app/Gui.h"
#include "app/WxPrompter.h"

#include <wx/numdlg.h>

#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <langinfo.h>

TEST(WxPrompterWords, MessageBoxesAndTheNumberEntryCarryTheProgramsWords)
{
    auto question = WxPrompter::MakeMessage(wxS("終了しますか？"), wxS("終了確認"), wxYES_NO | wxICON_QUESTION);
    EXPECT_EQ(question->GetYesLabel(), wxS("はい"));
    EXPECT_EQ(question->GetNoLabel(), wxS("いいえ"));
    auto message = WxPrompter::MakeMessage(wxS("出力対象レコードがありません。"), wxS("t"), wxOK);
    EXPECT_EQ(message->GetOKLabel(), wxS("OK"));

    wxNumberEntryDialog number(nullptr, wxS("m"), wxS("p"), wxS("c"), 1, 1, 10);
    WxPrompter::LabelButtons(&number);
    ASSERT_NE(number.FindWindow(wxID_OK), nullptr);
    ASSERT_NE(number.FindWindow(wxID_CANCEL), nullptr);
    EXPECT_EQ(number.FindWindow(wxID_OK)->GetLabel(), wxS("OK"));
    EXPECT_EQ(number.FindWindow(wxID_CANCEL)->GetLabel(), wxS("キャンセル"));
}

// Run under C.UTF-8 and again under ja_JP.UTF-8 (VORLISK_DESKTOP_LOCALE
// names the locale the run was started in).
TEST(DesktopLocale, KeepsAUtf8DesktopLocaleAndPlainNumbers)
{
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %d", 1.5, 12345);
    EXPECT_STREQ(text, "1.5 12345");
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    EXPECT_EQ(wxString::Format("%d", 32760), "32760");
    EXPECT_EQ(wxString(wxS("メイン・タイトル")).utf8_string(), "メイン・タイトル");
    if (const char* desktop = std::getenv("VORLISK_DESKTOP_LOCALE"))
    {
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), desktop);
        EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), desktop);
    }
}
