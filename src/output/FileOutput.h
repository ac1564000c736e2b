#pragma once
#include <wx/dialog.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "app/ShownFrame.h"
#include "output/OutputFormatter.h"

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxPanel;
class wxRadioBox;
class wxScrolledWindow;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class OutputSink;
class OutputSource;

// The modal dialog that writes the records of the current narrowing level to
// a text file in one of the five output formats, with a preview.
class FileOutput : public wxDialog
{
public:
    FileOutput(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
    virtual ~FileOutput();

    bool Show(bool show = true) override;
    // Placed, and its first placement still waiting for the frame.
    bool IsSettling() const { return m_shownFrame.IsSettling(); }

    enum
    {
        FieldBoxCount = 40,
        PreviewRecords = OutputFormatter::PreviewRecords
    };

    // Set by the caller before the run; all but headerLine are read back after it.
    int format;
    int charsPerLine;
    int linesBetweenRecords;
    const wxString* headerLine;
    wxString fileName;
    wxCheckBox* fieldBoxes[FieldBoxCount];

    // Writes one output unit and sets the option panels for the format.
    void WriteRecord(OutputSink& sink, int format, int index);
    void UpdatePreview();
    static wxString PadName(const wxString& name, int width);

    // The records to write; by default the record store of the main window.
    void SetSource(const OutputSource* source);

    static void InitFileOutputStatics();

    static long ID_STATICTEXT1;
    static long ID_DOOUTPUT;
    static long ID_CANCEL;
    static long ID_STATICTEXT2;
    static long ID_FILENAME;
    static long ID_FILESELECT;
    static long ID_STATICTEXT5;
    static long ID_NUMRECORD;
    static long ID_FORMATSELECT;
    static long ID_STATICTEXT6;
    static long ID_CHARPERLINE;
    static long ID_CHARAPERLINEPANEL;
    static long ID_STATICTEXT7;
    static long ID_LINESPERREC;
    static long ID_LINESPERRECPANEL;
    static long ID_STATICTEXT3;
    static long ID_FORMATEXAMPLE;
    static long ID_OPTIONPANEL;
    static long ID_PANEL2;
    static long ID_STATICTEXT4;
    static long ID_SELECTALL;
    static long ID_SELECTNONE;
    static long ID_FIELDNAME[FieldBoxCount];  // ID_FIELDNAME1 .. ID_FIELDNAME40
    static long ID_FIELDSELECTSCROLL;
    static long ID_FIELDSELECTION;
    static long ID_PANEL1;

private:
    void OnInitDialog(wxInitDialogEvent& event);
    // The first placement, run again while the frame is not yet known.
    void Place();
    // Fits the controls into room, the inside the work area leaves.
    void FitToControls(const wxSize& room);
    void FitWidth(int room);
    void FitHeight(const wxSize& room);
    // Narrows the field boxes' columns by up to cut together.
    void NarrowFieldBoxes(int cut);
    void KeepBuiltSizes(wxWindow* root);
    void OnOutput(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnFormat(wxCommandEvent& event);
    void OnFieldCheck(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnSelectNone(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnFileNameText(wxCommandEvent& event);

    const OutputSource& Source() const;
    void SetAllFields(bool checked);
    // Brings the formatter in line with the dialog's values.
    void PrepareFormatter();

    wxStaticText* m_title;
    wxButton* m_doOutput;
    wxButton* m_cancel;
    wxTextCtrl* m_fileNameText;
    wxButton* m_fileSelect;
    wxTextCtrl* m_numRecord;
    wxRadioBox* m_formatSelect;
    wxPanel* m_charsPanel;
    wxSpinCtrl* m_charsPerLineSpin;
    wxPanel* m_linesPanel;
    wxSpinCtrl* m_linesPerRecSpin;
    wxTextCtrl* m_formatExample;
    wxPanel* m_optionPanel;
    wxPanel* m_panel2;
    wxScrolledWindow* m_fieldSelectScroll;
    wxPanel* m_fieldBoxPanel; // the field boxes, inside m_fieldSelectScroll
    wxScrolledWindow* m_fieldSelection;
    wxPanel* m_panel1;
    wxBoxSizer* m_columnSizers[4];
    wxBoxSizer* m_formatColumn; // the format choices over, or beside, their options
    // The least sizes every window below the dialog was built with.
    std::vector<std::pair<wxWindow*, wxSize>> m_builtSizes;
    ShownFrame m_shownFrame;

    const OutputSource* m_source = nullptr;
    std::unique_ptr<OutputSource> m_ownSource;
    std::unique_ptr<OutputFormatter> m_formatter;

    // While an output is written: every control but キャンセル disabled, and
    // the toolkit's events handled now and then, so that キャンセル can stop it.
    class WritingState
    {
    public:
        explicit WritingState(FileOutput& dialog);
        ~WritingState();
        WritingState(const WritingState&) = delete;
        WritingState& operator=(const WritingState&) = delete;
        // True once the write is to stop.
        bool Stopped();

    private:
        void Disable(wxWindow& parent);

        FileOutput& m_dialog;
        std::vector<wxWindow*> m_disabled;
        wxWindow* m_focus = nullptr;
        std::chrono::steady_clock::time_point m_lastYield;
    };
    bool m_writing = false;
    bool m_stopWriting = false;

    wxDECLARE_EVENT_TABLE();
};
