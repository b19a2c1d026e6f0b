#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "editor/Drumo.h"
#include "editor/SBEx.h"
#include "editor/Program.h"
#include "elements/Bauteil.h"
#include "library/Grp_Dlg.h"
#include "library/LibGroup.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/BmpFile.h"
#include "platform/Dialogs.h"
#include "platform/Win1252.h"
#include "support/TestEnv.h"

namespace libtest {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every file and folder below dir, hidden ones too, with the files' bytes.
inline QMap<QString, QByteArray> snapshot(const QString& dir)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        all.insert(QDir(dir).relativeFilePath(path), QFileInfo(path).isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return all;
}

// Lines ended by CR LF, in the files' code page.
inline QByteArray lines(const QStringList& l)
{
    QByteArray out;
    for (const QString& s : l)
        out += ToWin1252(s) + "\r\n";
    return out;
}

// A w x h symbol, all black, so its cropped size is its size.
inline TBitmap block(int w, int h)
{
    TBitmap b(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, clBlack);
    return b;
}

// A main window over its own program directory holding the library the
// test wrote there; message boxes and forms answered by script.
class Library : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testenv::freshDir("lib") + "/";
        setenv("DRUMO_PROGRAMDIR", dir.toLocal8Bit().constData(), 1);
        SetModalAnswerer([this](const ModalRequest& r) {
            asked << r;
            if (r.kind == ModalRequest::Form && onForm)
                return onForm(r);
            if (!answers.isEmpty())
                return ModalAnswer{answers.takeFirst(), {}};
            return ModalAnswer{IDOK, {}};
        });
    }
    void TearDown() override
    {
        if (form)
            FreeForms(form.release());
        SetModalAnswerer(nullptr);
        testenv::isolateSettings();
    }

    // Group g (0-based) with parts of the given widths, 20 high, each with a
    // data file naming it ("P<g>.<k>") unless withData is false.
    void writeGroup(int g, const QList<int>& widths, bool withData = true)
    {
        const QString gdir = groupDir(g);
        QDir().mkpath(gdir);
        for (int k = 0; k < widths.size(); ++k) {
            QString error;
            ASSERT_TRUE(WriteBmpFile(file(g, k + 1, "BMP"), block(widths[k], 20), &error)) << error.toStdString();
            if (withData)
                writeFile(file(g, k + 1, "DAT"),
                          lines({"-8", "-16", "-8", "-4", QString("P%1.%2").arg(g).arg(k), "10k", "Teil"}));
        }
    }
    void writeIndex(const QStringList& l) { writeFile(dir + "LIB.DAT", lines(l)); }

    void start()
    {
        form.reset(CreateForms({}));
        form->resize(800, 600);
        form->show();
        QApplication::processEvents();
    }

    // No program running, and a new, empty program folder.
    void freshFolder()
    {
        if (form)
            FreeForms(form.release());
        dir = testenv::freshDir("lib") + "/";
        setenv("DRUMO_PROGRAMDIR", dir.toLocal8Bit().constData(), 1);
        asked.clear();
        answers.clear();
        onForm = nullptr;
    }
    // A start after the end of the program.
    void restart()
    {
        FreeForms(form.release());
        asked.clear();
        start();
    }
    // The group-name dialog is confirmed with this name.
    void nameDialogGives(const QString& name)
    {
        onForm = [name](const ModalRequest&) {
            NeueGruppeDlg->GruppenName->setText(name);
            return ModalAnswer{mrOk, {}};
        };
    }

    void choose(int g)
    {
        form->GruppenBox->setCurrentIndex(g);
        form->GruppenBoxChange();
    }

    QString groupDir(int g) const { return dir + QString("LIB_%1").arg(g + 1); }
    QString file(int g, int k, const char* ext) const { return groupDir(g) + QString("/%1.%2").arg(k).arg(ext); }
    QStringList filesIn(int g) const
    {
        return QDir(groupDir(g)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The parts drawn on the library panel, of every group.
    int partsOnPanel() const
    {
        int n = 0;
        ForEachControl(form->BTScrollBox->Client(), [&](TPaintBox* c) { n += qobject_cast<TBauteil*>(c) != nullptr; });
        return n;
    }
    TLibGroup* group(int g) const { return form->LibGroups[g]; }
    TBauteil* part(int g, int k) const { return group(g)->Parts.Items(k); }
    QString designator(int g, int k) const { return part(g, k)->DesignatorLabel->Text; }
    QList<ModalRequest> boxes() const
    {
        QList<ModalRequest> b;
        for (const ModalRequest& r : asked)
            if (r.kind == ModalRequest::MessageBox)
                b << r;
        return b;
    }

    QString dir;
    std::unique_ptr<TForm1> form;
    QList<ModalRequest> asked;
    QList<int> answers;
    std::function<ModalAnswer(const ModalRequest&)> onForm;
};

} // namespace libtest
