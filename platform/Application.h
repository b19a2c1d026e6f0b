#pragma once

#include <QApplication>
#include <QPoint>
#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The application object: the error boundary at event dispatch, hints,
// the screen cursor and the help viewer, as the original's class library
// gave them.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's message in a box, as the original's default handler
// did, and lets the program go on; EAbort shows nothing.
void ShowException(const std::exception& e);
// The title of the application (the caption of its error boxes).
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();
// Runs f; an exception ends the command with its message shown.
void RunGuarded(const std::function<void()>& f);

// Hints: a control's hint is "short|long". The application's hint is the
// long part of the control under the pointer or its nearest parent with one.
void SetControlHint(QWidget* w, const QString& hint);
// The application hint for the pointer at a screen point, as the router
// sets it after every move; a control that changed a hint in its own
// mouse handler asks again.
void RouteHint(QPoint globalPos);
QString ControlHint(const QWidget* w);
QString ApplicationHint();
void SetApplicationHint(const QString& hint);
void SetOnHint(std::function<void()> handler);
// Per form: tooltips shown or not (the form's ShowHint).
void SetShowHint(QWidget* form, bool show);
bool ShowHintOf(const QWidget* form);
void SetHintPause(int ms);
int HintPause();
// Installs hint routing, the hint pause, German for Qt's own texts and the
// font substitutes; TApplication does this itself. Safe to call again.
void InstallPlatform(QApplication* app);

// The screen cursor: one value, as on the original.
enum TCursor { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crHourGlass = -11, crSizeWE = -9, crSizeNS = -7 };
void SetScreenCursor(TCursor c);
TCursor ScreenCursor();
QCursor CursorOf(TCursor c);
// The hourglass for the life of a scope, the default cursor after it, also
// when the scope ends by an exception.
class THourGlass {
public:
    THourGlass() { SetScreenCursor(crHourGlass); }
    ~THourGlass() { SetScreenCursor(crDefault); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

// The help viewer.
enum : unsigned { HELP_CONTEXT = 1, HELP_QUIT = 2, HELP_INDEX = 3 };
void SetHelpFile(const QString& fileName);
QString HelpFile();
// Opens the help file from the program directory when it exists, through
// the desktop and never a shell; otherwise says that no help is installed.
bool HelpCommand(unsigned command, long data);
// Tests see what would be opened instead of a viewer starting.
void SetHelpOpener(std::function<bool(const QString& path)> opener);
