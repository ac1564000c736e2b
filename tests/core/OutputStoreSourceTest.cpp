/*
 * Checks that StoreOutputSource reads the store's current level. With a null store it reports not
 * busy, no fields and no hits. With a store, a formatter over it writes the hits in the order of
 * the store's hit array, and the busy flag is read from the store on each call.
 */
#include "output/OutputFormatter.h"
#include "output/StoreOutputSource.h"
#include "output/StringSink.h"
#include "records/RecordStore.h"

#include <gtest/gtest.h>

#include <memory>

TEST(OutputStoreSource, ReadsTheCurrentLevelOfTheStore)
{
    StoreOutputSource none(nullptr);
    EXPECT_FALSE(none.IsBusy());
    EXPECT_EQ(none.GetFieldCount(), 0);
    EXPECT_EQ(none.GetHitCount(), 0);

    auto store = std::make_unique<RecordStore>();
    const wxString rows[][2] = {{wxS("号"), wxS("題")}, {wxS("1"), wxS("春")}, {wxS("2"), wxS("夏")}, {wxS("3"), wxS("秋")}};
    for (int r = 0; r < 4; ++r)
        for (int f = 0; f < 2; ++f)
            store->SetField(r, f, rows[r][f]);
    store->PublishFields(3);
    store->SetFieldCount(2);
    store->SetRecordCount(3);
    // The level holds records 3 and 1, in that order.
    store->GetHits()[0] = 3;
    store->GetHits()[1] = 1;
    store->SetHitCount(2);

    StoreOutputSource source(store.get());
    OutputFormatter f(source);
    f.SetFormat(OutputFormatter::Csv);
    f.SetSelected(0, true);
    f.SetSelected(1, true);
    StringSink sink;
    f.WriteRecords(sink, source.GetHitCount());
    EXPECT_EQ(sink.GetText(), wxS("号,題\r\n3,秋\r\n1,春\r\n"));

    // Set after the source was made, so IsBusy must consult the store rather than a flag taken at
    // construction.
    store->SetBusy(true);
    EXPECT_TRUE(source.IsBusy());
}
