#pragma once
// A job view whose steps do nothing: no row is visible, nothing batches and
// the program never closes. Tests and benchmarks override the steps they watch.
#include "records/JobView.h"

struct NullJobView : JobView
{
    bool IsClosing() override { return false; }
    void SetRowLabelWidth(int) override {}
    void DeleteRows() override {}
    void ShowColumn(int, int) override {}
    void ShowRow(int) override {}
    bool IsRowVisible(int) override { return false; }
    bool IsBatching() override { return false; }
    void BeginBatch() override {}
    void EndBatch() override {}
    void ForceRefresh() override {}
    void SelectRow(int) override {}
    void SetupFields() override {}
    void SetGaugeRange(int) override {}
    void SetGaugeValue(int) override {}
    void ShowRecordCount(int) override {}
    void ShowHitCount(int) override {}
    void ShowMessage(const wxString&, const wxString&) override {}
};
