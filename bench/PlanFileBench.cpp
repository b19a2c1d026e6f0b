// Save and open of a large schematic beside the bare floors: creating as
// many child widgets, and writing and reading as many bytes raw.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "elements/Bauteil.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"

namespace {

constexpr int kParts = 2000, kLines = 3000, kTexts = 2000, kDots = 1000;
constexpr int kControls = kParts * 3 + kLines + kTexts + kDots;

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

PlanV3 bigPlan()
{
    PlanV3 plan;
    for (int i = 0; i < kParts; ++i) {
        PlanPart p;
        TBauteilRecordV3& r = p.Record;
        const int x = 8 + (i % 60) * 96, y = 8 + (i / 60) * 96;
        r.SymbolWidth = 24;
        r.SymbolHeight = 40;
        r.Left = int16_t(x);
        r.Top = int16_t(y);
        r.Width = 24;
        r.Height = 40;
        for (TTextRecordV2* l : {&r.DesignatorLabel, &r.ValueLabel}) {
            l->IsPartLabel = true;
            l->FontName = "ARIAL";
            l->FontSize = 7;
            l->Left = int16_t(x + 28);
            l->Top = int16_t(y + (l == &r.ValueLabel ? 14 : 0));
        }
        r.DesignatorLabel.Text = "R#";
        r.DesignatorLabel.ShownText = QString("R%1").arg(i + 1);
        r.ValueLabel.Text = r.ValueLabel.ShownText = "10k";
        r.DesignatorOffset = {28, 0};
        r.ValueOffset = {28, 14};
        r.Description = "Widerstand";
        p.Bits = QByteArray(SymbolBitsSize(24, 40), char(0xF0));
        plan.Parts.push_back(p);
    }
    for (int i = 0; i < kTexts; ++i) {
        TTextRecordV3 t;
        t.Text = t.ShownText = QString("Text %1").arg(i);
        t.FontName = "ARIAL";
        t.FontSize = 7;
        t.Left = int16_t(40 + (i % 50) * 110);
        t.Top = int16_t(2100 + (i / 50) * 40);
        plan.Texts.push_back(t);
    }
    for (int i = 0; i < kLines; ++i) {
        TLineRecordV3 l;
        const int x = 4 * (i % 1400), y = 3800 + 4 * (i / 1400) * 40;
        l.StartPoint = {int16_t(x), int16_t(y)};
        l.EndPoint = {int16_t(x), int16_t(y + 40)};
        l.LineWidth = 1;
        plan.Lines.push_back(l);
    }
    for (int i = 0; i < kDots; ++i) {
        TPunktRecordV3 d;
        d.x = int16_t(4 * (i % 1400));
        d.y = int16_t(5000 + 20 * (i / 1400));
        plan.Punkte.push_back(d);
    }
    return plan;
}

QString bigFile()
{
    static QString path = [] {
        QString p = dir().filePath("GROSS.DRU");
        WriteFileWhole(p, WritePlanFile(bigPlan(), p).Bytes, nullptr);
        return p;
    }();
    return path;
}

TForm1& form()
{
    static TForm1* f = [] {
        SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDNO, {}}; });
        return new TForm1;
    }();
    return *f;
}

void BM_OpenPlan(benchmark::State& state)
{
    const QString path = bigFile();
    for (auto _ : state) {
        form().OpenPlan(path);
        benchmark::DoNotOptimize(form().BauteilList.Count());
        state.PauseTiming();
        form().DeleteAll();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SavePlan(benchmark::State& state)
{
    form().OpenPlan(bigFile());
    const QString out = dir().filePath("KOPIE.DRU");
    for (auto _ : state)
        benchmark::DoNotOptimize(form().SavePlan(out));
    form().DeleteAll();
    QApplication::processEvents();
}
BENCHMARK(BM_SavePlan)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of opening: as many plain child widgets on one panel.
void BM_CreateWidgetsFloor(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget panel;
        panel.resize(6000, 6000);
        for (int i = 0; i < kControls; ++i) {
            auto* w = new QWidget(&panel);
            w->setGeometry((i * 7) % 5900, (i * 13) % 5900, 20, 10);
            w->show();
        }
        benchmark::DoNotOptimize(panel.children().size());
    }
}
BENCHMARK(BM_CreateWidgetsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawReadFloor(benchmark::State& state)
{
    const QString path = bigFile();
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
}
BENCHMARK(BM_RawReadFloor)->Unit(benchmark::kMillisecond);

void BM_RawWriteFloor(benchmark::State& state)
{
    QFile in(bigFile());
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QString out = dir().filePath("ROH.DRU");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteFileWhole(out, bytes, nullptr));
}
BENCHMARK(BM_RawWriteFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Settings and library of a throwaway folder, never the user's.
    const QByteArray scratch = QDir::tempPath().toLocal8Bit() + "/drumo-bench";
    QDir().mkpath(QString::fromLocal8Bit(scratch));
    setenv("DRUMO_WINDIR", scratch.constData(), 1);
    setenv("DRUMO_PROGRAMDIR", scratch.constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
