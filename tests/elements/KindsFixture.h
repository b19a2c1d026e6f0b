#pragma once

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QRect>
#include <QScrollArea>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "elements/ElementMessages.h"
#include "elements/Line.h"
#include "platform/Bitmap.h"
#include "platform/Messages.h"

// Outside any namespace, as the resource macro asks.
inline void kindsInitResources()
{
    Q_INIT_RESOURCE(drumo);
}

namespace kinds {

// The line patterns as the main window loads them at start-up; kept for
// the whole test binary.
inline void ensurePatterns()
{
    if (HorzPattern[0])
        return;
    kindsInitResources();
    for (int i = 0; i < 5; ++i) {
        HorzPattern[i] = new TBitmap;
        HorzPattern[i]->LoadFromFile(QString(":/patterns/W_%1.bmp").arg(i));
        VertPattern[i] = new TBitmap;
        VertPattern[i]->LoadFromFile(QString(":/patterns/H_%1.bmp").arg(i));
    }
}

// Stands in for the main window (or the symbol editor): keeps the numbers
// of the messages it receives and may act on them.
class MainStandIn : public QWidget, public TMessageReceiver {
public:
    std::vector<unsigned> log;
    std::function<void(const TMessage&)> onMessage;

    void Dispatch(TMessage& m) override
    {
        log.push_back(m.Msg);
        if (onMessage)
            onMessage(m);
    }
    bool got(unsigned msg) const { return std::find(log.begin(), log.end(), msg) != log.end(); }
};

// main window -> scroll box -> white drawing panel, as on the schematic.
class Schematic : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensurePatterns();
        main.resize(600, 400);
        auto* box = new QScrollArea(&main);
        box->setGeometry(0, 0, 600, 400);
        panel = new QWidget;
        panel->resize(1000, 1000);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, Qt::white);
        panel->setPalette(pal);
        panel->setAutoFillBackground(true);
        box->setWidget(panel);
        main.show();
    }

    // The panel as drawn now, 0xRRGGBB per pixel.
    QImage grabPanel() const { return panel->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    MainStandIn main;
    QWidget* panel = nullptr;
};

// The colour rule as the pixels show it (0xRRGGBB).
struct ColourCase {
    const char* name;
    bool marked, hovered;
    uint32_t rgb;
};
inline constexpr ColourCase kColourRule[] = {
    {"plain", false, false, 0x000000},
    {"marked", true, false, 0xFF0000},
    {"hovered", false, true, 0xC0C0C0},
    {"marked and hovered", true, true, 0xFF00FF},
};

inline uint32_t rgb(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFFu;
}

// Bounding box of the pixels that are not `ground`; empty when none.
inline QRect inkBox(const QImage& img, uint32_t ground = 0xFFFFFF)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (rgb(img, x, y) != ground)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Runs `act` from inside the next menu's exec, then closes the menu.
inline void whenMenuShows(QMenu* menu, std::function<void()> act)
{
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, act] {
        QTimer::singleShot(0, menu, [menu, act] {
            act();
            menu->close();
        });
    }, Qt::SingleShotConnection);
}

// Lets posted events (the deferred popup) run.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace kinds
