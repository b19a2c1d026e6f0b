// Large schematics on a shown, maximised main window, each measure beside
// its floor: opening beside Qt's best case for as many small painted child
// widgets on a scrolled 6000 x 6000 panel, saving beside writing the same
// bytes raw, pasting beside opening the pasted elements. Every time runs
// until the window has painted what it shows (the X server included).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

#include "editor/Drumo.h"
#include "editor/PlanFile.h"
#include "editor/SBEx.h"
#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"

namespace {

// The file format's limits: every count is a 16-bit number.
constexpr int kLimit = 32767;
// Elements per kind for a number of controls (a part is three controls:
// itself and its two labels), in the proportions of a drawn schematic:
// of 12,000 controls 2,000 parts, 2,000 texts, 3,000 lines, 1,000 dots.
struct Counts {
    int parts, texts, lines, dots;
    int controls() const { return parts * 3 + texts + lines + dots; }
};
Counts countsFor(int controls)
{
    if (controls <= 0)
        return {kLimit, kLimit, kLimit, kLimit};
    return {controls / 6, controls / 6, controls / 4, controls / 12};
}

QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// n places spread evenly over a square of the surface.
QPoint spread(int i, int n, int margin, int extent = 5900)
{
    const int cols = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    const int step = std::max(4, (extent - margin) / cols) / 4 * 4;
    return {8 + (i % cols) * step, 8 + (i / cols) * step};
}

// A schematic covers as much of the surface as it needs at the density of
// one with 48,000 controls on the whole surface, so that the first screen
// shows as much whatever its size. Paste and move work on a block of about
// 1,000 controls that every plan holds first, in the top-left corner; the
// rest lies below the block.
constexpr int kBlock = 1000;

int extentFor(int controls)
{
    return std::min(5900, std::max(400, int(5900 * std::sqrt(double(controls) / 48000.0))));
}

void addElements(PlanV3& plan, const Counts& c, int extent, QPoint offset = {});

PlanV3 makePlan(const Counts& c)
{
    PlanV3 plan;
    const Counts block = countsFor(kBlock);
    const int blockExtent = extentFor(kBlock);
    if (c.parts <= block.parts) {
        addElements(plan, c, extentFor(c.controls()));
        return plan;
    }
    addElements(plan, block, blockExtent);
    const Counts rest{c.parts - block.parts, c.texts - block.texts, c.lines - block.lines, c.dots - block.dots};
    const int top = blockExtent + 64;
    addElements(plan, rest, std::min(extentFor(c.controls()), 5900 - top), {0, top});
    return plan;
}

void addElements(PlanV3& plan, const Counts& c, int extent, QPoint offset)
{
    auto spread = [extent, offset](int i, int n, int margin) { return ::spread(i, n, margin, extent) + offset; };
    for (int i = 0; i < c.parts; ++i) {
        PlanPart p;
        TBauteilRecordV3& r = p.Record;
        const QPoint at = spread(i, c.parts, 60);
        r.SymbolWidth = 24;
        r.SymbolHeight = 40;
        r.Left = int16_t(at.x());
        r.Top = int16_t(at.y());
        r.Width = 24;
        r.Height = 40;
        for (TTextRecordV2* l : {&r.DesignatorLabel, &r.ValueLabel}) {
            l->IsPartLabel = true;
            l->FontName = "ARIAL";
            l->FontSize = 7;
            l->Left = int16_t(at.x() + 28);
            l->Top = int16_t(at.y() + (l == &r.ValueLabel ? 14 : 0));
        }
        r.DesignatorLabel.Text = "R#";
        r.DesignatorLabel.ShownText = QString("R%1").arg(plan.Parts.size() + 1);
        r.ValueLabel.Text = r.ValueLabel.ShownText = "10k";
        r.DesignatorOffset = {28, 0};
        r.ValueOffset = {28, 14};
        r.Description = "Widerstand";
        p.Bits = QByteArray(SymbolBitsSize(24, 40), char(0xF0));
        plan.Parts.push_back(p);
    }
    for (int i = 0; i < c.texts; ++i) {
        TTextRecordV3 t;
        t.Text = t.ShownText = QString("Text %1").arg(i);
        t.FontName = "ARIAL";
        t.FontSize = 7;
        const QPoint at = spread(i, c.texts, 60);
        t.Left = int16_t(at.x() + 20);
        t.Top = int16_t(at.y() + 44);
        plan.Texts.push_back(t);
    }
    for (int i = 0; i < c.lines; ++i) {
        TLineRecordV3 l;
        const QPoint at = spread(i, c.lines, 60);
        l.StartPoint = {int16_t(at.x() + 2), int16_t(at.y())};
        l.EndPoint = {int16_t(at.x() + 2), int16_t(at.y() + 40)};
        l.LineWidth = 1;
        plan.Lines.push_back(l);
    }
    for (int i = 0; i < c.dots; ++i) {
        TPunktRecordV3 d;
        const QPoint at = spread(i, c.dots, 60);
        d.x = int16_t(at.x() + 2);
        d.y = int16_t(at.y() + 20);
        plan.Punkte.push_back(d);
    }
}

// One file per size, written once.
QString planFile(int controls)
{
    static std::map<int, QString> files;
    auto it = files.find(controls);
    if (it != files.end())
        return it->second;
    const QString p = dir().filePath(QString("PLAN%1.DRU").arg(controls));
    WriteFileWhole(p, WritePlanFile(makePlan(countsFor(controls)), p).Bytes, nullptr);
    return files[controls] = p;
}

// What the window shows is painted and on the X server.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QGuiApplication::sync();
}

TForm1& form()
{
    static TForm1* f = [] {
        SetModalAnswerer([](const ModalRequest&) { return ModalAnswer{IDNO, {}}; });
        auto* w = new TForm1;
        w->showMaximized();
        for (int i = 0; i < 50 && !w->isVisible(); ++i)
            settle();
        settle();
        return w;
    }();
    return *f;
}

void load(int controls)
{
    form().DeleteAll();
    form().OpenPlan(planFile(controls));
    settle();
}

double residentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

template <typename F> double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int controlsOf(const benchmark::State& state)
{
    return countsFor(int(state.range(0))).controls();
}

// Marks the first elements of every list, in the plan's proportions, up to
// about `controls` controls.
void markSome(int controls)
{
    TForm1& f = form();
    TMessage m;
    f.UMDeselectAll(m);
    const Counts c = countsFor(controls);
    for (int i = 0; i < c.parts && i < f.BauteilList.Count(); ++i) {
        TBauteil* b = f.BauteilList.Items(i);
        b->SetMarked(true);
        b->DesignatorLabel->SetMarked(true);
        b->ValueLabel->SetMarked(true);
    }
    int texts = 0;
    for (int i = 0; i < f.TextList.Count() && texts < c.texts; ++i)
        if (TText* t = f.TextList.Items(i); !t->IsPartLabel) {
            t->SetMarked(true);
            ++texts;
        }
    for (int i = 0; i < c.lines && i < f.LineList.Count(); ++i)
        f.LineList.Items(i)->SetMarked(true);
    for (int i = 0; i < c.dots && i < f.PunktList.Count(); ++i)
        f.PunktList.Items(i)->SetMarked(true);
}

void BM_Open(benchmark::State& state)
{
    const QString path = planFile(int(state.range(0)));
    for (auto _ : state) {
        form().DeleteAll();
        settle();
        state.SetIterationTime(seconds([&] {
            form().OpenPlan(path);
            settle();
        }));
    }
    state.counters["controls"] = controlsOf(state);
    state.counters["rss_MiB"] = residentMiB();
    state.counters["file_KiB"] = double(QFile(path).size()) / 1024.0;
}

// Opening's floor: Qt at its fastest for as many small painted child
// widgets, at the schematics' density, on a 6000 x 6000 panel in the scroll
// area of a shown, maximised window. They are made on the panel while it is
// hidden, so that none is shown or painted on its own, and shown with it
// once. Each shown child asks for a repaint of its own, and Qt repaints n
// such children in n x n steps (each looks at the siblings above it): their
// requests give way to one of the panel's, which paints the same once.
class Painted : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

void BM_OpenFloor(benchmark::State& state)
{
    const int n = controlsOf(state);
    const int extent = extentFor(n);
    QWidget window;
    auto* box = new QScrollArea;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    window.showMaximized();
    settle();
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] {
            auto* panel = new QWidget;
            panel->resize(6000, 6000);
            for (int i = 0; i < n; ++i) {
                const QPoint at = spread(i, n, 30, extent);
                (new Painted(panel))->setGeometry(at.x(), at.y(), 20, 10);
            }
            // Shows the panel, and with it every child.
            box->setWidget(panel);
            QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
            panel->update();
            settle();
        }));
        delete box->takeWidget();
        settle();
    }
    state.counters["controls"] = n;
}

void BM_Save(benchmark::State& state)
{
    load(int(state.range(0)));
    const QString out = dir().filePath("KOPIE.DRU");
    for (auto _ : state)
        state.SetIterationTime(seconds([&] { benchmark::DoNotOptimize(form().SavePlan(out)); }));
    state.counters["controls"] = controlsOf(state);
}

void BM_SaveFloor(benchmark::State& state)
{
    QFile in(planFile(int(state.range(0))));
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QString out = dir().filePath("ROH.DRU");
    for (auto _ : state)
        state.SetIterationTime(seconds([&] { benchmark::DoNotOptimize(WriteFileWhole(out, bytes, nullptr)); }));
    state.counters["controls"] = controlsOf(state);
}

// Paste onto a schematic of the given size of the block copied from a
// schematic of its own, landing where the block was (deleted first), and its
// floor: opening the block's elements as that file. Both show the same.
constexpr int kPasted = kBlock;

void BM_Paste(benchmark::State& state)
{
    for (auto _ : state) {
        load(kPasted);
        markSome(kPasted);
        form().SB_CopyClick();
        load(int(state.range(0)));
        markSome(kPasted);
        form().DeleteMarked();
        settle();
        state.SetIterationTime(seconds([&] {
            form().PasteClipboard();
            settle();
        }));
    }
    state.counters["controls"] = controlsOf(state);
}

void BM_PasteFloor(benchmark::State& state)
{
    const QString path = planFile(kPasted);
    for (auto _ : state) {
        form().DeleteAll();
        settle();
        state.SetIterationTime(seconds([&] {
            form().OpenPlan(path);
            settle();
        }));
    }
}

void BM_New(benchmark::State& state)
{
    for (auto _ : state) {
        load(int(state.range(0)));
        state.SetIterationTime(seconds([&] {
            form().SB_NeuClick();
            settle();
        }));
    }
    state.counters["controls"] = controlsOf(state);
}

void BM_Delete(benchmark::State& state)
{
    for (auto _ : state) {
        load(int(state.range(0)));
        for (TElement* e : form().PlanElements())
            e->SetMarked(true);
        state.SetIterationTime(seconds([&] {
            form().SB_DelClick();
            settle();
        }));
    }
    state.counters["controls"] = controlsOf(state);
}

// The marked block pressed, dragged by 40 pixels and dropped.
void BM_Move(benchmark::State& state)
{
    load(int(state.range(0)));
    for (auto _ : state) {
        markSome(kPasted);
        state.SetIterationTime(seconds([&] {
            SendMessage(&form(), UM_CALCSELRECT);
            SendMessage(&form(), UM_MOVEOBJECTS, 0, PackDragOffset(40, 40));
            settle();
            SendMessage(&form(), UM_DROPOBJECTS);
            settle();
        }));
    }
    state.counters["controls"] = controlsOf(state);
}

// A library part dragged over a full schematic and dropped on it.
void BM_LibraryDrop(benchmark::State& state)
{
    load(int(state.range(0)));
    TForm1& f = form();
    TBauteil* lib = f.NewLibraryPart();
    TBitmap symbol(24, 40, true);
    lib->Symbol = lib->MakeSymbolHandle(symbol);
    lib->SetBounds(0, 0, 24, 40);
    lib->DesignatorLabel->SetText("R#");
    lib->ValueLabel->SetText("10k");
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] {
            bool accept = false;
            f.DrumoPaintBoxDragOver(f.DrumoPaintBox, lib, 300, 300, accept);
            settle();
            f.DrumoPaintBoxDragDrop(f.DrumoPaintBox, lib, 300, 300);
            TMessage m;
            f.UMEndLibDrag(m);
            settle();
        }));
    }
    delete lib;
    state.counters["controls"] = controlsOf(state);
}

// The count limits: open and first screen, then a scroll to the middle.
void BM_ScrollAtTheLimits(benchmark::State& state)
{
    load(0);
    for (auto _ : state) {
        state.SetIterationTime(seconds([&] {
            form().DrumoBox->HorzScrollBar().SetPosition(3000);
            form().DrumoBox->VertScrollBar().SetPosition(3000);
            settle();
        }));
        form().DrumoBox->HorzScrollBar().SetPosition(0);
        form().DrumoBox->VertScrollBar().SetPosition(0);
        settle();
    }
    state.counters["controls"] = countsFor(0).controls();
    state.counters["rss_MiB"] = residentMiB();
}

void series(benchmark::internal::Benchmark* b)
{
    b->Arg(3000)->Arg(12000)->Arg(48000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

// Opening first, so that its resident sizes are its own.
BENCHMARK(BM_Open)->Apply(series);
BENCHMARK(BM_Open)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenFloor)->Apply(series);
BENCHMARK(BM_ScrollAtTheLimits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveFloor)->Apply(series);
BENCHMARK(BM_Save)->Apply(series);
BENCHMARK(BM_PasteFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paste)->Apply(series);
BENCHMARK(BM_New)->Apply(series);
BENCHMARK(BM_Delete)->Apply(series);
BENCHMARK(BM_Move)->Apply(series);
BENCHMARK(BM_LibraryDrop)->Apply(series);

} // namespace

int main(int argc, char** argv)
{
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
