// The designer's writes over the shipped express slip, each in its transaction with the
// template's version claimed: one arrow-key step of one item, and one step of every printable
// item at once (a batch move after "select all"). With LANYAN_TEST_PG set, on that server.
#include "TestHome.h"
#include "templates/DesignerStore.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kExpressSlip = 1;

TestHome &home()
{
    static TestHome *h = new TestHome;
    return *h;
}

DesignerStore openedStore()
{
    DesignerStore store(home().db(), kExpressSlip, QStringLiteral("快递单"));
    QString error;
    if (!store.open(&error))
        qFatal("%s", qPrintable(error));
    return store;
}

void step(benchmark::State &state, DesignerStore &store, const QStringList &names)
{
    int sign = 1;
    for (auto _ : state) {
        if (!store.moveItems(names, QStringLiteral("CtlX"), sign * 5).ok())
            state.SkipWithError("the move was not stored");
        sign = -sign;
    }
    state.counters["items"] = double(names.size());
}

void BM_MoveOneItem(benchmark::State &state)
{
    DesignerStore store = openedStore();
    step(state, store, {QStringLiteral("ZDHKR")});
}
BENCHMARK(BM_MoveOneItem)->Unit(benchmark::kMillisecond);

void BM_MoveEveryItem(benchmark::State &state)
{
    DesignerStore store = openedStore();
    QString error;
    QStringList names;
    for (const DesignerItem &item : store.loadItems(&error).value_or(std::vector<DesignerItem>{}))
        names << item.ctlName;
    step(state, store, names);
}
BENCHMARK(BM_MoveEveryItem)->Unit(benchmark::kMillisecond);

} // namespace
