// Small library files that could cost minutes: symbol bitmaps declaring the
// largest picture a file may hold, read and cropped as the library loader
// does it, and the start of the shown main window over such a library and
// over an index of more groups than the group selector holds. Every start
// runs until the window has painted what it shows (the X server included).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "editor/Drumo.h"
#include "editor/Program.h"
#include "elements/Symbol.h"
#include "library/LibraryFiles.h"
#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/SafeFile.h"

namespace {

constexpr int kSide = MaxBmpSide;

QTemporaryDir& scratch()
{
    static QTemporaryDir d;
    return d;
}

void put32(QByteArray& d, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d.append(char(v >> (8 * i)));
}

void put16(QByteArray& d, uint16_t v)
{
    d.append(char(v));
    d.append(char(v >> 8));
}

QByteArray bmpHeader(int bpp, uint32_t compression, int colours, uint32_t bitsSize)
{
    const uint32_t off = 14 + 40 + 4 * uint32_t(colours);
    QByteArray d("BM");
    put32(d, off + bitsSize);
    put32(d, 0);
    put32(d, off);
    put32(d, 40);
    put32(d, kSide);
    put32(d, kSide);
    put16(d, 1);
    put16(d, uint16_t(bpp));
    put32(d, compression);
    put32(d, bitsSize);
    put32(d, 2835);
    put32(d, 2835);
    put32(d, uint32_t(colours));
    put32(d, 0);
    // Index 0 white, every other one black.
    for (int i = 0; i < colours; ++i)
        put32(d, i == 0 ? 0x00FFFFFFu : 0u);
    return d;
}

// 8192 x 8192 in 8-bit runs: the 1,080-byte file that ends at once (all
// white), or every row in runs of black (the most pixels runs can give).
QByteArray rle8File(bool black)
{
    QByteArray bits;
    if (black)
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; x += 255) {
                bits.append(char(std::min(255, kSide - x)));
                bits.append(char(1));
            }
            bits.append(2, '\0');
        }
    bits.append("\0\1", 2);
    return bmpHeader(8, 1, 256, uint32_t(bits.size())) + bits;
}

// 8192 x 8192 at one bit a pixel, white but for the far corner.
QByteArray oneBitFile()
{
    const int rowBytes = kSide / 8;
    QByteArray bits(rowBytes * kSide, '\0'); // index 0: white
    bits[rowBytes - 1] = char(0x01);        // bottom row, last pixel
    return bmpHeader(1, 0, 2, uint32_t(bits.size())) + bits;
}

QString writeScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch().filePath(name);
    WriteFileWhole(path, bytes, nullptr);
    return path;
}

template <typename F> double seconds(F f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double residentMiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the library loader does with one symbol file: read, monochrome, crop.
void readAndTrim(benchmark::State& state, const QString& file)
{
    for (auto _ : state) {
        TBitmap b;
        QString error;
        state.SetIterationTime(seconds([&] {
            if (!ReadBmpFile(file, b, &error))
                state.SkipWithError(error.toStdString().c_str());
            b.SetMonochrome(true);
            TrimBitmap(b);
        }));
        benchmark::DoNotOptimize(b.Width());
    }
    state.counters["file_bytes"] = double(QFileInfo(file).size());
}

void BM_ReadAndTrimRle8White(benchmark::State& state)
{
    readAndTrim(state, writeScratch("white-rle8.BMP", rle8File(false)));
}

void BM_ReadAndTrimRle8Black(benchmark::State& state)
{
    readAndTrim(state, writeScratch("black-rle8.BMP", rle8File(true)));
}

void BM_ReadAndTrimOneBit(benchmark::State& state)
{
    readAndTrim(state, writeScratch("corner-1bit.BMP", oneBitFile()));
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QGuiApplication::sync();
}

// The program started over a program folder of its own until its window
// has painted; closed again outside the measure.
void start(benchmark::State& state, const QString& programDir)
{
    setenv("DRUMO_PROGRAMDIR", programDir.toLocal8Bit().constData(), 1);
    int boxes = 0;
    SetModalAnswerer([&boxes](const ModalRequest& r) {
        boxes += r.kind == ModalRequest::MessageBox;
        return ModalAnswer{IDOK, {}};
    });
    double rss = 0;
    for (auto _ : state) {
        TForm1* form = nullptr;
        state.SetIterationTime(seconds([&] {
            form = CreateForms({});
            form->showMaximized();
            for (int i = 0; i < 50 && !form->isVisible(); ++i)
                settle();
            settle();
        }));
        rss = residentMiB();
        FreeForms(form);
        settle();
    }
    SetModalAnswerer(nullptr);
    state.counters["rss_MiB"] = rss;
    state.counters["messages"] = boxes;
}

QString libraryDir(const QString& name)
{
    const QString dir = scratch().filePath(name);
    QDir().mkpath(dir);
    return dir + '/';
}

// One group of twenty symbols, each the 1,080-byte all-white 8192 x 8192 file.
void BM_StartWithTwentyLargeSymbols(benchmark::State& state)
{
    const QString dir = libraryDir("twenty");
    QDir().mkpath(dir + "LIB_1");
    const QByteArray symbol = rle8File(false);
    for (int k = 1; k <= 20; ++k)
        WriteFileWhole(QString("%1LIB_1/%2.BMP").arg(dir).arg(k), symbol, nullptr);
    WriteFileWhole(dir + "LIB.DAT", EncodeLibIndex({{"Groß", 20}}), nullptr);
    start(state, dir);
}

// A 4 MB index of 699,000 groups, refused as damaged.
void BM_StartWithTooLargeIndex(benchmark::State& state)
{
    const QString dir = libraryDir("huge-index");
    QByteArray index = "699000\r\n";
    for (int g = 0; g < 699000; ++g)
        index += "x\r\n0\r\n";
    WriteFileWhole(dir + "LIB.DAT", index, nullptr);
    start(state, dir);
}

// Beside it: the most groups the selector holds, each empty.
void BM_StartWithLargestIndex(benchmark::State& state)
{
    const QString dir = libraryDir("largest-index");
    QList<LibIndexEntry> groups;
    for (int g = 0; g < MaxLibGroups; ++g)
        groups << LibIndexEntry{"x", 0};
    WriteFileWhole(dir + "LIB.DAT", EncodeLibIndex(groups), nullptr);
    start(state, dir);
}

// The starts first, so that their resident sizes are their own.
BENCHMARK(BM_StartWithTooLargeIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartWithTwentyLargeSymbols)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartWithLargestIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadAndTrimRle8White)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAndTrimRle8Black)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadAndTrimOneBit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Settings of a throwaway folder, never the user's.
    const QByteArray windir = QDir::tempPath().toLocal8Bit() + "/drumo-bench";
    QDir().mkpath(QString::fromLocal8Bit(windir));
    setenv("DRUMO_WINDIR", windir.constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
