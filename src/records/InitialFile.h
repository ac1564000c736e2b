#pragma once
#include <wx/string.h>

class wxConfigBase;

// The program's one settings object: defaults, the settings files, the
// position file and the page-offset table. Windows and the worker read the
// fields directly.
class InitialFile
{
public:
    enum
    {
        MaxColumns = 40,
        MaxPageTable = 1000,
        NotStored = 29999, // a window coordinate that was never stored
        MaxSize = 10000    // the largest width or height taken from the settings, in pixels
    };

    InitialFile();
    ~InitialFile();

    void Load();
    void ReadConfig(wxConfigBase* config);
    void ReadPositions();
    void WritePositions();
    void ReadStartModFile(const wxString& name);

    // Entry i of the page table (0 <= i < PageTableCount): its key is the
    // first nine characters; its page is characters 10 to 13 read as the
    // load reads them: blanks, an optional sign, digits; 0 without a digit.
    // Outside the table both give nothing (empty, 0).
    wxString PageTableKey(int i) const;
    int PageTablePage(int i) const;

    wxString IniFile;         // the settings file read, empty when none was found
    bool IniFileInCWD = true;
    wxString UserIniFileDir;  // value of UserIniFileDir followed by "/"
    wxString UserIniFile;     // path of the user settings file
    wxString IniRoot;         // the settings root
    bool UserFileInSameRoot = true;
    wxString UserFileDir;
    wxString UserFileRoot;    // base of relative data-file names
    bool OutFileInSameRoot = true;
    wxString OutFileDir;
    wxString OutFileRoot;     // base of a relative DefaultOutputFilename
    bool PosFileInSameRoot = true;
    wxString PosFileDir;
    wxString PosFileRoot;     // base of PosFileName
    wxString PosFile;         // path of the position file
    bool SeparatorIsTabOnly = false;
    wxString DatabaseFilename;
    wxString DefaultOutputFilename;
    wxString MainTitle;
    wxString IconFilename;
    wxString LogoFilename;
    wxString SearchLogoFilename;
    bool DetailAutoShow = true;
    bool PageAutoShow = false;
    wxString PdfFileRootDir;
    wxString PageViewStartModFile;
    int PageTableCount = 0;
    wxString PageViewer;
    wxString PageViewerParam;
    wxString PageTable[MaxPageTable];
    int RecordListWidth[MaxColumns] = {};
    int FieldListHeight[MaxColumns] = {};
    bool AutoRowSize = false;
    int FieldLabelFontSize = 9;
    int FieldLabelWidth = -1; // -1: the grid sizes the field-name column to the widest name
    bool AutoResizeDetail = false;
    int MainWindow_Left = NotStored;
    int MainWindow_Top = NotStored;
    int MainWindow_Width = NotStored;
    int MainWindow_Height = NotStored;
    int Search_Left = NotStored;
    int Search_Top = NotStored;
    int Search_Width = NotStored;
    int Detail_Left = NotStored;
    int Detail_Top = NotStored;
    int Detail_Width = NotStored;
};
