#include "records/InitialFile.h"

InitialFile::InitialFile()
    : PosFile("Vorlisk.pos"),
      DefaultOutputFilename(wxS("出力ファイル.csv")),
      MainTitle(wxS("CSVデータベース・ビューワ")),
      IconFilename(wxS("アイコンファイル.ico")),
      LogoFilename(wxS("ロゴファイル(*.png,*.gif,*.bmp)")),
      SearchLogoFilename(wxS("ロゴファイル(*.png,*.gif,*.bmp)")),
      PdfFileRootDir("CDROM/"),
      PageViewer("C:/Program Files/Adobe/Reader 11.0/Reader/AcroRd32.exe")
{
}

InitialFile::~InitialFile() = default;

void InitialFile::Load()
{
}

void InitialFile::ReadConfig(wxConfigBase*)
{
}

void InitialFile::ReadPositions()
{
}

void InitialFile::WritePositions()
{
}

void InitialFile::ReadStartModFile(const wxString&)
{
}
