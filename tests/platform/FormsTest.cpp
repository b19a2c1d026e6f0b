#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Forms.h"
#include "support/XServer.h"

namespace {

// Pixels of the control as dark as black text (smoothed glyph edges aside).
int blackPixels(QWidget* w)
{
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 40;
    return n;
}

// The form's text is black, but a disabled control is drawn in the style's
// grey: it must look disabled.
TEST(DialogForm, DisabledControlsLookDisabled)
{
    TDialogForm form(nullptr, "Probe", "Probe", 300, 200);
    QList<QWidget*> controls{new QCheckBox("&Beschreibung mit aufnehmen", &form),
                             new QRadioButton("&ganzzahlig", &form), new QLabel("Bezeichner:", &form),
                             new QLineEdit("Widerstand 10k", &form), new QPushButton("&Editor", &form)};
    controls[3]->setFocusPolicy(Qt::NoFocus); // its text unselected
    int y = 4;
    for (QWidget* c : controls) {
        c->setGeometry(4, y, 200, 24);
        y += 30;
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QWidget* c : controls) {
        SCOPED_TRACE(c->metaObject()->className());
        EXPECT_GT(blackPixels(c), 20);
        c->setEnabled(false);
        EXPECT_EQ(blackPixels(c), 0);
        EXPECT_NE(c->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
    }
}

// A dialog border: a caption with a close box, no minimise, no maximise,
// not resizable. On a real X server the window manager sees the same.
TEST(DialogForm, FrameIsADialogBorder)
{
    TDialogForm form(nullptr, "Probe", "Linien-Eigenschaften", 218, 170);
    const Qt::WindowFlags f = form.windowFlags();
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f & Qt::CustomizeWindowHint); // else Qt adds the buttons it thinks usual
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    if (!testenv::onRealX())
        return;
    const testenv::FrameRequest r = testenv::frameRequest(&form);
    EXPECT_TRUE(r.title);
    EXPECT_FALSE(r.minimise);
    EXPECT_FALSE(r.maximise);
    EXPECT_TRUE(r.close);
    const QStringList allowed = testenv::allowedActions(&form);
    EXPECT_TRUE(allowed.contains("_NET_WM_ACTION_CLOSE")) << allowed.join(' ').toStdString();
    EXPECT_FALSE(allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(allowed.contains("_NET_WM_ACTION_RESIZE"));
}

} // namespace
