#pragma once
// The worker's window steps as the program carries them out: each goes to
// the GUI thread through the hand-over while the worker waits. While the list
// is batching nothing is drawn, so consecutive rows wait and travel together
// with the next step.
#include <functional>

#include "records/JobView.h"

class GuiHandOver;
class RecordManager;

class ListJobView : public JobView
{
public:
    ListJobView(RecordManager& owner, GuiHandOver& handOver);

    bool IsClosing() override;
    void SetRowLabelWidth(int width) override;
    void DeleteRows() override;
    void ShowColumn(int col, int width) override;
    void ShowRow(int row) override;
    bool IsRowVisible(int row) override;
    bool IsBatching() override;
    void BeginBatch() override;
    void EndBatch() override;
    void ForceRefresh() override;
    void SelectRow(int row) override;
    void SetupFields() override;
    void SetGaugeRange(int range) override;
    void SetGaugeValue(int value) override;
    void ShowRecordCount(int count) override;
    void ShowHitCount(int count) override;
    void ShowMessage(const wxString& message, const wxString& caption) override;

private:
    // Carries any waiting rows, then step, and waits for it.
    void Step(std::function<void()> step);
    // The main window's counts and gauge carry only values: they are queued in
    // order without the worker waiting for them, as are rows waiting before them.
    void Post(std::function<void()> step);
    // GUI thread: makes rows 0..count-1 exist; refreshes row when it is not -1.
    void ShowRows(int count, int row);

    RecordManager& m_owner;
    GuiHandOver& m_handOver;
    // Worker-side state.
    int m_batches = 0;     // batches this view has begun and not ended
    int m_pendingRows = 0; // rows shown while batching, not yet carried over
};
