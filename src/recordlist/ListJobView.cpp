#include "app/Gui.h"
#include "recordlist/ListJobView.h"

#include "app/Prompter.h"
#include "app/VorliskApp.h"
#include "records/GuiHandOver.h"
#include "recordlist/RecordManager.h"

#include <algorithm>
#include <memory>

ListJobView::ListJobView(RecordManager& owner, GuiHandOver& handOver)
    : m_owner(owner), m_handOver(handOver)
{
}

bool ListJobView::IsClosing()
{
    return m_handOver.IsClosing();
}

void ListJobView::Step(std::function<void()> step)
{
    // Rows that waited while the list was batching travel with the next step,
    // carried out before it.
    int rows = m_pendingRows;
    m_pendingRows = 0;
    if (rows == 0)
    {
        m_handOver.Run(std::move(step));
        return;
    }
    m_handOver.Run([this, rows, step]() {
        ShowRows(rows, -1);
        step();
    });
}

void ListJobView::Post(std::function<void()> step)
{
    // Waiting rows go first, so the order of the steps stays as the job made
    // it. They need no wait either: their records are stored before they are
    // queued and stay as they are until the job's last step, which waits for
    // everything queued before it.
    int rows = m_pendingRows;
    m_pendingRows = 0;
    if (rows > 0)
        m_handOver.Post([this, rows]() { ShowRows(rows, -1); });
    m_handOver.Post(std::move(step));
}

void ListJobView::ShowRows(int count, int row)
{
    wxGrid* grid = m_owner.m_grid;
    int rows = grid->GetNumberRows();
    if (rows < count)
        grid->AppendRows(count - rows);
    if (row >= 0)
        grid->RefreshBlock(row, 0, row, std::max(0, grid->GetNumberCols() - 1));
}

void ListJobView::SetRowLabelWidth(int width)
{
    Step([this, width]() { m_owner.m_grid->SetRowLabelSize(width); });
}

void ListJobView::DeleteRows()
{
    // Rows still waiting would be deleted at once; they need not travel.
    m_pendingRows = 0;
    Step([this]() {
        wxGrid* grid = m_owner.m_grid;
        if (grid->GetNumberRows() > 0)
            grid->DeleteRows(0, grid->GetNumberRows());
    });
}

void ListJobView::ShowColumn(int col, int width)
{
    Step([this, col, width]() {
        wxGrid* grid = m_owner.m_grid;
        if (grid->GetNumberCols() < col + 1)
            grid->AppendCols(1);
        grid->SetColLabelValue(col, m_owner.m_store.GetField(0, col));
        // A width below the smallest acceptable one means the default width; a
        // negative one sizes the column to its label.
        if (width < 0)
            grid->SetColSize(col, -1);
        else if (width < grid->GetColMinimalAcceptableWidth())
            grid->SetColSize(col, grid->GetDefaultColSize());
        else
            grid->SetColSize(col, width);
    });
}

void ListJobView::ShowRow(int row)
{
    if (m_batches > 0)
    {
        m_pendingRows = std::max(m_pendingRows, row + 1);
        return;
    }
    Step([this, row]() { ShowRows(row + 1, row); });
}

bool ListJobView::IsRowVisible(int row)
{
    // Shared, not on this stack: a step caught in a modal loop while the
    // program closes ends after the worker has stopped waiting for it.
    auto visible = std::make_shared<bool>(false);
    Step([this, row, visible]() {
        wxGrid* grid = m_owner.m_grid;
        *visible = grid->GetNumberCols() > 1 && grid->IsVisible(row, 1, true);
    });
    return *visible;
}

bool ListJobView::IsBatching()
{
    if (m_batches > 0)
        return true;
    auto batching = std::make_shared<bool>(false);
    Step([this, batching]() { *batching = m_owner.m_grid->GetBatchCount() > 0; });
    return *batching;
}

void ListJobView::BeginBatch()
{
    Step([this]() { m_owner.m_grid->BeginBatch(); });
    ++m_batches;
}

void ListJobView::EndBatch()
{
    if (m_batches > 0)
        --m_batches;
    Step([this]() {
        if (m_owner.m_grid->GetBatchCount() > 0)
            m_owner.m_grid->EndBatch();
    });
}

void ListJobView::ForceRefresh()
{
    Step([this]() { m_owner.m_grid->ForceRefresh(); });
}

void ListJobView::SelectRow(int row)
{
    Step([this, row]() { m_owner.SelectRow(row); });
}

void ListJobView::SetupFields()
{
    Step([this]() { m_owner.SetupDetailFields(); });
}

void ListJobView::SetGaugeRange(int range)
{
    Post([this, range]() { m_owner.MainSetGaugeRange(range); });
}

void ListJobView::SetGaugeValue(int value)
{
    Post([this, value]() { m_owner.MainSetGaugeValue(value); });
}

void ListJobView::ShowRecordCount(int count)
{
    Post([this, count]() { m_owner.MainShowRecordCount(count); });
}

void ListJobView::ShowHitCount(int count)
{
    Post([this, count]() { m_owner.MainShowHitCount(count); });
}

void ListJobView::ShowMessage(const wxString& message, const wxString& caption)
{
    // Not waited for: the box runs a modal loop of its own, during which the
    // user may well close the program.
    Post([message, caption]() {
        if (Prompter* prompter = wxGetApp().GetPrompter())
            prompter->ShowMessage(message, caption);
    });
}
