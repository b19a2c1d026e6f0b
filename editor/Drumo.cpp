/*
 * Builds the main window and carries it from start to end: the constructor makes controls, menus
 * and popups in that order, then FormCreate loads library, settings and line patterns behind a
 * title window. Buttons, menu entries and popups lead to the same click handlers, while elements
 * and dialogs reach the form through Dispatch. The form owns the element lists, the clipboard
 * lists, the settings file and the patterns. FormDestroy saves the settings and releases what
 * FormCreate set up, before the destructor frees the lists. The first file of the command line
 * opens once, at the first activation or first exposure, whichever comes first.
 */
#include "editor/Drumo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "editor/FigureLayer.h"
#include "editor/MainWindowLayout.h"
#include "editor/Glyphs.h"
#include "editor/InfoBox.h"
#include "editor/PlanFile.h"
#include "editor/SBEx.h"
#include "editor/UTitel.h"
#include "elements/Bauteil.h"
#include "elements/ElementMessages.h"
#include "elements/Line.h"
#include "elements/Punkt.h"
#include "elements/Text.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Buttons.h"
#include "platform/Controls.h"
#include "platform/Dirs.h"
#include "platform/DragDrop.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"

TForm1* Form1 = nullptr;
// May be empty. When set, AppHint passes it the same hint text that goes to the status line.
std::function<void(const QString&)> BEditStatusHook;

static const char* const kIniName = "DRUMO.INI";

// The resources live in a static library, so they are named once here.
static void initResources()
{
    // Without this reference the linker can leave the resource object out of the program, and
    // paths such as :/patterns/W_0.bmp would not be found.
    Q_INIT_RESOURCE(drumo);
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent)
{
    initResources();
    setObjectName("Form1");
    // The first form made keeps the global; the destructor clears it just for that form.
    if (!Form1)
        Form1 = this;
    // Comes before the controls and the library are made, because code elsewhere, such as the grid
    // dialog, finds this form through ApplicationMainForm.
    SetApplicationMainForm(this);
    setWindowTitle("Drumo - Schaltplaneditor");
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    setFont(f);
    createControls();
    createMenus();
    // Must follow createControls, as the drawing surface is given its popup here.
    createPopups();
    // Comes last: it sets buttons down, checks menu entries and arranges panels, all of which must
    // exist by then.
    FormCreate();
}

TForm1::~TForm1()
{
    // FormDestroy needs the settings file and the patterns, so it runs first, and m_destroyed
    // keeps it from running a second time on released members.
    if (!m_destroyed)
        FormDestroy();
    // Part labels belong to their parts: free the texts first.
    TextList.FreeAll();
    ClipTextList.FreeAll();
    BauteilList.FreeAll();
    LineList.FreeAll();
    PunktList.FreeAll();
    ClipBauteilList.FreeAll();
    ClipLineList.FreeAll();
    ClipPunktList.FreeAll();
    if (Form1 == this)
        Form1 = nullptr;
}

// Entry point for messages sent to the form with SendMessage. The grid dialog, for example, sends
// UM_LOADGRIDOPTIONS when it is made and UM_SAVEGRIDOPTIONS when it closes. A new message needs a
// case here, since unknown ones are dropped without notice.
void TForm1::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case UM_DESELECTALL: UMDeselectAll(Message); break;
    case UM_MOVEOBJECTS: UMMoveObjects(Message); break;
    case UM_CALCSELRECT: UMCalcSelRect(Message); break;
    case UM_DROPOBJECTS: UMDropObjects(Message); break;
    case UM_DESELECTLIB: UMDeselectLib(Message); break;
    case UM_SAVELIBPART: UMSaveLibPart(Message); break;
    case UM_NUMBERPLACEHOLDERS: UMNumberPlaceholders(Message); break;
    case UM_MARKGROUP: UMMarkGroup(Message); break;
    case UM_ENDLIBDRAG: UMEndLibDrag(Message); break;
    case UM_SHOWMARKEDCOUNT: UMShowMarkedCount(Message); break;
    case UM_UNMARKGROUP: UMUnmarkGroup(Message); break;
    case UM_APPLYPARTDATA: UMApplyPartData(Message); break;
    case UM_CANCELMOVE: UMCancelMove(Message); break;
    case UM_CLEARHOVER: UMClearHover(Message); break;
    case UM_LOADGRIDOPTIONS: UMLoadGridOptions(Message); break;
    case UM_SAVEGRIDOPTIONS: UMSaveGridOptions(Message); break;
    case UM_APPLYLINESTYLE: UMApplyLineStyle(Message); break;
    case UM_EDITTEXTSTYLE: UMEditTextStyle(Message); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Controls

static QFrame* makePanel(QWidget* parent, const char* name, bool bevel)
{
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setAutoFillBackground(true);
    if (bevel)
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return p;
}

void TForm1::createControls()
{
    Client = new QWidget(this);
    Client->setObjectName("Client");
    SetSkippedInParentChain(Client);
    setCentralWidget(Client);
    // The layout follows the size of Client, not of the window, since the menu bar takes its share
    // first. eventFilter turns each resize of Client into ArrangeWindow.
    Client->installEventFilter(this);
    SetControlHint(this, "|Drumo - Schaltplaneditor 2.0");

    Panel1 = makePanel(Client, "Panel1", true);
    createToolBar();

    Header = new THeader(Client);
    Header->setObjectName("Header");
    SetControlHint(Header, "|Horizontale Aufteilung, klicken und horizontal verschieben");
    // Dragging the divider arranges the panes at once, while the mouse is still moving it or
    // whenever else the header reports a size; the two numbers are ignored by HeaderSizing, which
    // reads the width from the header again.
    Header->OnSizing = [this](THeader*, int s, int w) { HeaderSizing(s, w); };

    Panel3 = makePanel(Client, "Panel3", false);
    Panel2 = makePanel(Panel3, "Panel2", false);
    GruppenBox = new QComboBox(Panel2);
    GruppenBox->setObjectName("GruppenBox");
    GruppenBox->setMaxVisibleItems(16);
    GruppenBox->setStyleSheet("QComboBox { background: white; }");
    SetControlHint(GruppenBox, "|Bauteilgruppe, anklicken um neue Gruppe auszuwählen");
    // The activated signal comes from a choice of the user and not from setCurrentIndex, so
    // filling or switching the box in code does not run GruppenBoxChange. The guard is there
    // because Qt does not support exceptions leaving a slot.
    connect(GruppenBox, &QComboBox::activated, this, [this](int) { RunGuarded([this] { GruppenBoxChange(); }); });

    BTScrollBox = new TScrollBoxEx(Panel3);
    BTScrollBox->setObjectName("BTScrollBox");
    // The button face of the original: the library's silver.
    for (QWidget* w : {static_cast<QWidget*>(BTScrollBox->viewport()), BTScrollBox->Client()}) {
        w->setAutoFillBackground(true);
        QPalette face = w->palette();
        face.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        w->setPalette(face);
    }
    SetControlHint(BTScrollBox, "|Bauteilbibliothek, Bauteile in das Schaltungsfenster ziehen");
    BTScrollBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BTScrollBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Unset means on: only a drag in progress turns the popup off.
        const QVariant autoPopup = BTScrollBox->property("drumoAutoPopup");
        // The test for LibraryPopup is needed because createPopups makes the menu after this
        // connection exists.
        if (LibraryPopup && (!autoPopup.isValid() || autoPopup.toBool()))
            LibraryPopup->exec(BTScrollBox->mapToGlobal(p));
    });

    StatusPanel = makePanel(Client, "StatusPanel", false);
    Statusline = new QLabel(StatusPanel);
    Statusline->setObjectName("Statusline");
    Statusline->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Statusline->setLineWidth(2);
    Statusline->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont sf("Arial");
    sf.setPixelSize(11);
    Statusline->setFont(sf);
    SetControlHint(Statusline, "|Statuszeile");

    DrumoBox = new TScrollBoxEx(Client);
    DrumoBox->setObjectName("DrumoBox");
    DrumoBox->OnScroll = [this](TScrollBoxEx*, uint16_t code, bool horz) {
        RunGuarded([&] { DrumoBoxScroll(code, horz); });
    };
    // Made without a parent; AlignClient hands it to the scroll box. It carries the white
    // background, the paint box, the figures and the move box, so all of them share one coordinate
    // system.
    ZeichenEbene = new QWidget;
    ZeichenEbene->setObjectName("ZeichenEbene");
    ZeichenEbene->setAutoFillBackground(true);
    QPalette pal = ZeichenEbene->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ZeichenEbene->setPalette(pal);
    DrumoBox->AlignClient(ZeichenEbene);

    DrumoPaintBox = new TPaintBox(this);
    DrumoPaintBox->setObjectName("DrumoPaintBox");
    DrumoPaintBox->SetParent(ZeichenEbene);
    // The drawing surface is 6000 x 6000 pixels. The scroll ranges set at the end of FormCreate
    // use the same number, and both have to change together.
    DrumoPaintBox->SetBounds(0, 0, 6000, 6000);
    DrumoPaintBox->OnPaint = [this](TPaintBox*) { DrumoPaintBoxPaint(); };
    DrumoPaintBox->OnMouseDown = [this](TPaintBox*, TMouseButton b, TShiftState s, int x, int y) {
        DrumoPaintBoxMouseDown(b, s, x, y);
    };
    DrumoPaintBox->OnMouseMove = [this](TPaintBox*, TShiftState s, int x, int y) { DrumoPaintBoxMouseMove(s, x, y); };
    DrumoPaintBox->OnMouseUp = [this](TPaintBox*, TMouseButton b, TShiftState s, int x, int y) {
        DrumoPaintBoxMouseUp(b, s, x, y);
    };
    DrumoPaintBox->OnCaptureLost = [this](TPaintBox*) { DrumoPaintBoxCaptureLost(); };
    SetOnDragOver(DrumoPaintBox, [this](QObject* s, QObject* src, int x, int y, TDragState, bool& accept) {
        DrumoPaintBoxDragOver(s, src, x, y, accept);
    });
    SetOnDragDrop(DrumoPaintBox, [this](QObject* s, QObject* src, int x, int y) { DrumoPaintBoxDragDrop(s, src, x, y); });

    Figures = new FigureLayer(this, ZeichenEbene);

    MoveBox = new TPaintBox(this);
    MoveBox->setObjectName("MoveBox");
    MoveBox->SetParent(ZeichenEbene);
    MoveBox->OnPaint = [this](TPaintBox*) { MoveBoxPaint(); };
    // The move box stays out of sight until something is moved; FormCreate hides it again as part
    // of setting the start state.
    MoveBox->Hide();

    SaveDialog1.DefaultExt = "DRU";
    SaveDialog1.Filter = "Drumo - Datei|*.DRU|Alle Dateien|*.*|Windows-Bitmap|*.BMP";
    SaveDialog1.OverwritePrompt = true;
    OpenDialog1.Filter = "Drumo - Dateien|*.DRU|Alle Dateien|*.*";
    OpenDialog1.PathMustExist = true;
    OpenDialog1.FileMustExist = true;

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    // Ticks every 50 ms, 20 times a second, once started. It is not started here.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, [this] { RunGuarded([this] { Timer1Timer(); }); });
}

// Makes one tool button. The object name is also the key for its glyphs, so renaming a button
// means renaming its pictures. The hint joins two texts with a bar: the short tip in front, the
// long text behind it. With y = 3 and a height of 25, the button leaves 3 pixels above and below
// in the 31-pixel tool bar.
TSpeedButton* TForm1::addButton(const QString& name, int x, const QString& tip, const QString& longHint,
                                std::function<void()> onClick)
{
    auto* b = new TSpeedButton(Panel1);
    b->setObjectName(name);
    b->setGeometry(x, 3, 25, 25);
    SetControlHint(b, tip + '|' + longHint);
    b->SetGlyph(ToolGlyph(name), ToolGlyphDisabled(name));
    b->OnClick = [onClick](TSpeedButton*) { onClick(); };
    return b;
}

void TForm1::createToolBar()
{
    Panel1->setFixedHeight(31);
    // Neighbouring buttons stand 24 pixels apart but are 25 wide, so they overlap by one pixel and
    // their borders merge: 3, 27, 51, 75. Larger steps, such as 75 to 107, leave a gap between
    // sets of buttons.
    SB_Neu = addButton("SB_Neu", 3, "Neu", "Löscht den gesamten Schaltplan", [this] { SB_NeuClick(); });
    SB_Load = addButton("SB_Load", 27, "Öffnen", "Öffnet einen bestehenden Schaltplan", [this] { SB_LoadClick(); });
    SB_Save = addButton("SB_Save", 51, "Speichern", "Speichert den aktuellen Schaltplan", [this] { SB_SaveClick(); });
    SB_Print = addButton("SB_Print", 75, "Drucken", "Ausdruck des aktuellen Schaltplanes", [this] { Drucken1Click(); });
    SB_Copy = addButton("SB_Copy", 107, "Kopieren", "Markierte Elemente in die Zwischenablage kopieren",
                        [this] { SB_CopyClick(); });
    SB_Cut = addButton("SB_Cut", 131, "Ausschneiden",
                       "Markierte Elemente vom Schaltplan entfernen und in die Zwischenablage kopieren",
                       [this] { SB_CutClick(); });
    SB_Insert = addButton("SB_Insert", 155, "Einfügen", "Inhalt der Zwischenablage in den Schaltplan einfügen",
                          [this] { SB_InsertClick(); });
    SB_Del = addButton("SB_Del", 179, "Löschen", "Markierte Elemente vom Schaltplan löschen", [this] { SB_DelClick(); });
    // The three mode buttons share one handler and tell it apart by the button they pass.
    SB_Standard = addButton("SB_Standard", 214, "Standard-Modus",
                            "Standard-Modus: Bauteile hinzufügen, verschieben, bearbeiten, gruppieren",
                            [this] { SB_StandardClick(SB_Standard); });
    SB_Text = addButton("SB_Text", 238, "Text-Modus", "Text-Modus: Text zum Schaltplan hinzufügen",
                        [this] { SB_StandardClick(SB_Text); });
    SB_Line = addButton("SB_Line", 262, "Linien-Modus", "Linien-Modus: Verbindungen auf dem Schaltplan herstellen",
                        [this] { SB_StandardClick(SB_Line); });
    // One common group makes the modes exclude each other. AllowAllUp is not set for them, so one
    // mode stays chosen.
    for (auto* b : {SB_Standard, SB_Text, SB_Line})
        b->GroupIndex = 1;
    SB_Standard->SetDown(true);
    // A double click on the line button has a handler of its own, beside the click that selects
    // the mode.
    SB_Line->OnDblClick = [this](TSpeedButton*) { RunGuarded([this] { SB_LineDblClick(); }); };
    SB_Rotate = addButton("SB_Rotate", 297, "Bauteil Rotieren", "Rotiert ein markiertes Bauteil",
                          [this] { RotierenClick(); });
    SB_HSpiegeln = addButton("SB_HSpiegeln", 320, "Bauteil vertikal spiegeln", "Spiegelt ein Bauteil vertikal",
                             [this] { SB_HSpiegelnClick(); });
    SB_VSpiegeln = addButton("SB_VSpiegeln", 344, "Bauteil horizontal spiegeln", "Spiegelt ein Bauteil horizontal",
                             [this] { SB_VSpiegelnClick(); });
    SB_Gruppieren = addButton("SB_Gruppieren", 377, "Gruppieren", "Gruppiert alle markierten Elemente",
                              [this] { SB_GruppierenClick(); });
    SB_GruppeAufloesen = addButton("SB_GruppeAufloesen", 401, "Gruppierung aufheben",
                                   "Hebt für alle markierten Elemente die Gruppierung auf",
                                   [this] { SB_GruppeAufloesenClick(); });
    SB_AutoNum = addButton("SB_AutoNum", 425, "Neunummerierung", "Nummeriert alle Bauelemente mit Platzhalter neu",
                           [this] { SB_AutoNumClick(); });
    SB_UserInfo = addButton("SB_UserInfo", 449, "Schriftfeld",
                            "Eingabe von Schaltungsdaten und Übernahme in den Schaltplan",
                            [this] { SB_UserInfoClick(); });
    SB_SList = addButton("SB_SList", 473, "Stückliste", "Erstellt eine Stückliste mit allen Bauelementen",
                         [this] { SB_SListClick(); });
    SB_Raster = addButton("SB_Raster", 506, "Raster", "Blendet das Raster ein bzw. aus", [this] { SB_RasterClick(); });
    // Alone in its group and allowed to come up again, the button works as a switch. Its Down
    // state is the setting itself: the menu entry reads and flips it, and FormDestroy saves it.
    SB_Raster->GroupIndex = 2;
    SB_Raster->AllowAllUp = true;
    // Uses the same handler as the grid button but keeps its own group number, so that grid and
    // print area can be shown independently.
    SB_Papier = addButton("SB_Papier", 530, "Druckbereich",
                          "Stellt den aktuellen Druckbereich auf der Zeichenfläche dar", [this] { SB_RasterClick(); });
    SB_Papier->GroupIndex = 3;
    SB_Papier->AllowAllUp = true;
}

// Makes one menu entry. The shortcut is given twice, as text to show and as the key that works,
// and the two must be kept in step by hand. An empty text, hint, shortcut or handler leaves that
// part out.
QAction* TForm1::addItem(QMenu* menu, const QString& caption, const QString& longHint, std::function<void()> onClick,
                         const QString& shortcutText, const QKeySequence& shortcut)
{
    // The shown shortcut text is the original's ("Umsch+Entf"), not Qt's.
    auto* a = menu->addAction(shortcutText.isEmpty() ? caption : caption + '\t' + shortcutText);
    // Checkable items: the handlers set the check marks themselves, so
    // Qt's own toggle is undone before they run.
    connect(a, &QAction::triggered, a, [a] {
        // Connected before the handler, and slots run in the order they were connected. An entry
        // that is off is switched on by Qt, switched off again here, and then handled from its old
        // state. Without this step SensitiveMausClick would invert an already inverted mark and
        // nothing would change. The test runs at click time, because createMenus makes entries
        // checkable after addItem returns.
        if (a->isCheckable())
            a->setChecked(!a->isChecked());
    });
    if (!longHint.isEmpty())
        a->setStatusTip(longHint);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // The guard covers every entry made here, so an exception in a handler does not travel through
    // Qt's event loop.
    if (onClick)
        connect(a, &QAction::triggered, this, [onClick] { RunGuarded(onClick); });
    return a;
}

void TForm1::createMenus()
{
    QMenuBar* bar = menuBar();
    Datei1 = bar->addMenu("&Datei");
    Datei1->setObjectName("Datei1");
    // The history entries are shown or hidden each time the menu opens, not when the list changes.
    connect(Datei1, &QMenu::aboutToShow, this, [this] { Datei1Click(); });
    Neu1 = addItem(Datei1, "&Neu...", "Löscht den gesamten Schaltplan", [this] { SB_NeuClick(); });
    ffnen1 = addItem(Datei1, "Ö&ffnen...", "Öffnet einen bestehenden Schaltplan", [this] { SB_LoadClick(); });
    Speichern1 = addItem(Datei1, "&Speichern", "Speichert den aktuellen Schaltplan", [this] { SB_SaveClick(); });
    Speichernunter1 = addItem(Datei1, "Speichern &unter...",
                              "Speichert den aktuellen Schaltplan unter einen anderen Namen", [this] { SaveAsClick(); });
    Datei1->addSeparator();
    BitmapExport1 = addItem(Datei1, "Bitmap-&Export", "Expotiert den aktuellen Schaltplan als Bitmap-Datei",
                            [this] { BitmapExport1Click(); });
    Datei1->addSeparator();
    Drucken1 = addItem(Datei1, "&Drucken...", "Ausdruck des aktuellen Schaltplanes", [this] { Drucken1Click(); });
    Datei1->addSeparator();
    // Two ways of counting meet here: the actions in History run from 0 to 3, while HistoryFiles
    // and the handler's number run from 1 to 4. Entry 1 is History[0] and opens HistoryFiles[1].
    // The lambda copies i, as the loop variable is gone when the entry is clicked.
    for (int i = 1; i <= 4; ++i)
        History[i - 1] = addItem(Datei1, QString("&%1").arg(i), "Zuletzt geöffnete Dateien",
                                 [this, i] { HistoryClick(i); });
    Datei1->addSeparator();
    Beenden1 = addItem(Datei1, "&Beenden", "Drumo beenden", [this] { Beenden1Click(); });

    Bearbeiten1 = bar->addMenu("&Bearbeiten");
    Bearbeiten1->setObjectName("Bearbeiten1");
    Ausschneiden1 = addItem(Bearbeiten1, "&Ausschneiden",
                            "Markierte Elemente vom Schaltplan entfernen und in die Zwischenablage kopieren",
                            [this] { SB_CutClick(); }, "Umsch+Entf", QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    Kopieren1 = addItem(Bearbeiten1, "&Kopieren", "Markierte Elemente in die Zwischenablage kopieren",
                        [this] { SB_CopyClick(); }, "Strg+Einfg", QKeySequence(Qt::CTRL | Qt::Key_Insert));
    Einfgen1 = addItem(Bearbeiten1, "&Einfügen", "Inhalt der Zwischenablage in den Schaltplan einfügen",
                       [this] { SB_InsertClick(); }, "Umsch+Einfg", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    Lschen1 = addItem(Bearbeiten1, "&Löschen", "Markierte Elemente vom Schaltplan löschen", [this] { SB_DelClick(); },
                      "Entf", QKeySequence(Qt::Key_Delete));
    Bearbeiten1->addSeparator();
    Gruppieren1 = addItem(Bearbeiten1, "&Gruppieren", "Gruppiert alle markierten Elemente",
                          [this] { SB_GruppierenClick(); });
    Gruppierungaufheben1 = addItem(Bearbeiten1, "Gr&uppierung aufheben",
                                   "Hebt für alle markierten Elemente die Gruppierung auf",
                                   [this] { SB_GruppeAufloesenClick(); });

    Bibliothek1 = bar->addMenu("&Bibliothek");
    Bibliothek1->setObjectName("Bibliothek1");
    connect(Bibliothek1, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { Bibliothek1Click(); }); });
    Bauteilhinzufgen1 = addItem(Bibliothek1, "Neues &Bauteil hinzufügen", "Legt ein neues Bauteil in der Bibliothek an",
                                [this] { NeuesBauteil1Click(); });
    Bibliothek1->addSeparator();
    Gruppeeinrichten1 = addItem(Bibliothek1, "Neue &Gruppe &einrichten...",
                                "Legt eine neue Bauteilgruppe in der Bibliothek an", [this] { NeueGruppeClick(); });
    Gruppelschen1 = addItem(Bibliothek1, "Gruppe &löschen...", "Löscht eine Bauteilgruppe aus der Bibliothek",
                            [this] { DelGruppeClick(); });
    Gruppeumbenennen1 = addItem(Bibliothek1, "Gruppe &umbenennen...", "Umbenennen einer Bauteilgruppe",
                                [this] { RenGruppeClick(); });
    Bibliothek1->addSeparator();
    AusZwischenablageeinfgen1 = addItem(Bibliothek1, "Aus &Zwischenablage einfügen",
                                        "Fügt alle Bauteile aus der Zwischenablage in die Bibliothek ein",
                                        [this] { InsertClick(); });

    Optionen1 = bar->addMenu("&Optionen");
    Optionen1->setObjectName("Optionen1");
    Neunumerierung1 = addItem(Optionen1, "&Bauteile neu nummerieren...", "Nummeriert alle Bauelemente mit Platzhalter neu",
                              [this] { SB_AutoNumClick(); });
    InfoFeld1 = addItem(Optionen1, "&Schriftfeld bearbeiten...",
                        "Eingabe von Schaltungsdaten und Übernahme in den Schaltplan", [this] { SB_UserInfoClick(); });
    Stueckliste1 = addItem(Optionen1, "S&tückliste erstellen...", "Erstellt eine Stückliste mit allen Bauelementen",
                           [this] { SB_SListClick(); });

    Einstellungen1 = bar->addMenu("&Einstellungen");
    Einstellungen1->setObjectName("Einstellungen1");
    // The grid and print area marks are copied from the tool buttons whenever the menu opens, so
    // the buttons may change without touching the menu.
    connect(Einstellungen1, &QMenu::aboutToShow, this, [this] { Einstellungen1Click(); });
    Rastereinstellen1 = addItem(Einstellungen1, "&Raster einstellen...",
                                "Ruft den Dialog zum Einstellen des Rasters auf", [this] { Raster1Click(); });
    Einstellungen1->addSeparator();
    Rastersichtbar1 = addItem(Einstellungen1, "R&aster sichtbar", "Blendet das Raster ein bzw. aus",
                              [this] { Rastersichtbar1Click(); });
    Druckbereich1 = addItem(Einstellungen1, "&Druckbereich sichtbar", "Blendet den aktuellen Druckbereich ein bzw. aus",
                            [this] { Druckbereich1Click(); });
    Einstellungen1->addSeparator();
    SensitiveMaus = addItem(Einstellungen1, "Sensitive &Maus", "Schaltet die sensitive Maus ein bzw. aus",
                            [this] { SensitiveMausClick(); });
    Einstellungen1->addSeparator();
    Statuszeile1 = addItem(Einstellungen1, "&Statuszeile", "Blendet die Statuszeile am unteren Fensterrand ein bzw. aus",
                           [this] { Statuszeile1Click(); });
    Kurzhilfe1 = addItem(Einstellungen1, "&Kurzhilfe", "Schaltet die Kurzhilfe für die Toolbar ein bzw. aus",
                         [this] { Kurzhilfe1Click(); });
    for (QAction* a : {Rastersichtbar1, Druckbereich1, SensitiveMaus, Statuszeile1, Kurzhilfe1})
        a->setCheckable(true);
    // Start values. FormCreate replaces those of the status line and the short help with the saved
    // settings; the sensitive mouse is neither read there nor written in FormDestroy.
    SensitiveMaus->setChecked(true);
    Statuszeile1->setChecked(true);
    Kurzhilfe1->setChecked(true);

    Hilfe1 = bar->addMenu("&Hilfe");
    Hilfe1->setObjectName("Hilfe1");
    Index1 = addItem(Hilfe1, "&Index", "Ruft die Hilfedatei auf", [this] { Index1Click(); });
    Info1 = addItem(Hilfe1, "In&fo...", "Zeigt Programmversion und Copyright an", [this] { Info1Click(); });
}

void TForm1::createPopups()
{
    // Adds an entry that calls its handler with a fixed number. The numbers count within one menu:
    // copying is 5 in BauteilPopup but 2 in LinePopup and TextPopup. When an entry is added or
    // renumbered, the matching ...PopupClick method has to follow.
    auto tagged = [this](QMenu* m, int tag, const QString& caption, std::function<void(int)> onClick) {
        QAction* a = m->addAction(caption);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [onClick, tag] { RunGuarded([&] { onClick(tag); }); });
        return a;
    };
    PlanPopup = new QMenu(this);
    PlanPopup->setObjectName("PlanPopup");
    // These entries call the same handlers as the tool bar and ignore their tag. Object names are
    // numbered across the menus (Kopieren, Kopieren2, Kopieren3), so each entry can be found by
    // its name.
    tagged(PlanPopup, 3, "Kopieren", [this](int) { SB_CopyClick(); })->setObjectName("Kopieren");
    tagged(PlanPopup, 4, "Ausschneiden", [this](int) { SB_CutClick(); })->setObjectName("Ausschneiden");
    tagged(PlanPopup, 5, "Einfügen", [this](int) { SB_InsertClick(); })->setObjectName("Einfuegen");
    tagged(PlanPopup, 6, "Löschen", [this](int) { SB_DelClick(); })->setObjectName("Loeschen");
    connect(PlanPopup, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { PlanPopupPopup(); }); });
    DrumoPaintBox->PopupMenu = PlanPopup;

    BauteilPopup = new QMenu(this);
    BauteilPopup->setObjectName("BauteilPopup");
    // The part menu does no work itself; all its entries go through BauteilPopupClick with their
    // tag. The line and text menus below are built the same way.
    auto part = [this](int t) { BauteilPopupClick(t); };
    tagged(BauteilPopup, 1, "&Eigenschaften...", part)->setObjectName("Eigenschaften1");
    BauteilPopup->addSeparator();
    tagged(BauteilPopup, 2, "&Rotieren", part)->setObjectName("N11");
    tagged(BauteilPopup, 3, "&Horizontal spiegeln", part)->setObjectName("Spiegeln1");
    tagged(BauteilPopup, 4, "&Vertikal spiegeln", part)->setObjectName("Vertikalspiegeln1");
    BauteilPopup->addSeparator();
    tagged(BauteilPopup, 5, "&Kopieren", part)->setObjectName("Kopieren2");
    tagged(BauteilPopup, 6, "&Ausschneiden", part)->setObjectName("Ausschneiden2");
    tagged(BauteilPopup, 7, "&Löschen", part)->setObjectName("Lschen2");

    LinePopup = new QMenu(this);
    LinePopup->setObjectName("LinePopup");
    auto line = [this](int t) { LinePopupClick(t); };
    tagged(LinePopup, 1, "&Eigenschaften...", line)->setObjectName("Eigenschaften2");
    LinePopup->addSeparator();
    tagged(LinePopup, 2, "&Kopieren", line)->setObjectName("Kopieren3");
    tagged(LinePopup, 3, "&Ausschneiden", line)->setObjectName("Ausschneiden3");
    tagged(LinePopup, 4, "&Löschen", line)->setObjectName("Lschen3");

    TextPopup = new QMenu(this);
    TextPopup->setObjectName("TextPopup");
    auto text = [this](int t) { TextPopupClick(t); };
    tagged(TextPopup, 1, "&Eigenschaften...", text)->setObjectName("Eigenschaften3");
    TextPopup->addSeparator();
    tagged(TextPopup, 2, "&Kopieren", text)->setObjectName("Kopieren4");
    tagged(TextPopup, 3, "&Ausschneiden", text)->setObjectName("Ausschneiden4");
    tagged(TextPopup, 4, "&Löschen", text)->setObjectName("Lschen4");

    LibraryPopup = new QMenu(this);
    LibraryPopup->setObjectName("LibraryPopup");
    // The library entries have a handler each, so they are told apart by function and need no tag.
    auto lib = [this](const char* name, const QString& caption, std::function<void()> f) {
        QAction* a = LibraryPopup->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [f] { RunGuarded(f); });
    };
    lib("NeuesBauteil1", "Neues Bauteil", [this] { NeuesBauteil1Click(); });
    LibraryPopup->addSeparator();
    lib("Edit", "Bearbeiten", [this] { EditClick(); });
    lib("Cut", "Ausschneiden", [this] { CutClick(); });
    lib("Copy", "Kopieren", [this] { CopyClick(); });
    lib("Insert", "Einfügen", [this] { InsertClick(); });
    lib("Delete", "Löschen", [this] { DeleteClick(); });
    LibraryPopup->addSeparator();
    lib("NeueGruppe", "Gruppe einrichten", [this] { NeueGruppeClick(); });
    lib("DelGruppe", "Gruppe löschen", [this] { DelGruppeClick(); });
    lib("RenGruppe", "Gruppe umbenennen", [this] { RenGruppeClick(); });
    // Runs before the menu appears, which lets the handler adjust the entries to the present state
    // of the library.
    connect(LibraryPopup, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { LibrararyPlanPopupPopup(); }); });
}

// ---------------------------------------------------------------------------
// Life cycle

void TForm1::FormCreate()
{
    InstallPlatform(qApp);
    ProgramDir = ProgramDirectory();
    IniFile = std::make_unique<TIniFile>(kIniName);

    {
        TTitel titel;
        // Points to a local object for as long as this block runs, so that the title window can be
        // reached while the library loads. It is set back to null before the block ends, as it
        // would otherwise point to a destroyed window.
        Titel = &titel;
        // Painted only once the window system has exposed it; until then it
        // would stay a black box while the library loads.
        ShowExposed(&titel);
        SetScreenCursor(crHourGlass);

        LoadPartLibrary();

        RubberDrawn = false;
        CrossDrawn = false;
        MoveBox->Hide();
        EditMode = mdStandard;
        // Must come before ArrangeWindow, which takes the width of the library pane from this
        // section.
        Header->SetSectionWidth(0, 120);

        // Each value has a default for a settings file without the entry: grid and print area off,
        // short help and status line on.
        SB_Raster->SetDown(IniFile->ReadBool("Optionen", "Raster", false));
        SB_Papier->SetDown(IniFile->ReadBool("Optionen", "Druckbereich", false));
        KurzhilfeOn = IniFile->ReadBool("Optionen", "Kurzhilfe", true);
        StatuszeileOn = IniFile->ReadBool("Optionen", "Statuszeile", true);
        Kurzhilfe1->setChecked(KurzhilfeOn);
        SetShowHint(this, KurzhilfeOn);
        Statuszeile1->setChecked(StatuszeileOn);
        StatusPanel->setVisible(StatuszeileOn);
        // Comes after StatuszeileOn has been read, as the layout depends on whether the status
        // line takes up room.
        ArrangeWindow();

        PlanFileName.clear();
        UpdateCaption();
        Titel = nullptr;
    }
    SetScreenCursor(crDefault);

    // A settings file that cannot be read or written is reported, and the
    // program goes on without keeping its settings.
    if (!IniFile->LoadError().isEmpty())
        ShowException(EInOutError(IniFile->LoadError()));
    // LoadHistory also writes the list back, so it can fail on writing as well as on reading.
    RunGuarded([this] { LoadHistory(); });

    SetHelpFile("Anleit.HLP");
    SetOnHint([this] { AppHint(); });
    SetHintPause(1500);

    // BitsBuffer is a plain pointer into BitsBufferStorage. Resizing or reassigning the storage
    // would leave the pointer dangling, so the two are set together here and dropped together in
    // FormDestroy.
    BitsBufferStorage = QByteArray(BitsBufferSize, '\0');
    BitsBuffer = reinterpret_cast<uint8_t*>(BitsBufferStorage.data());

    DefLineWidth = 1;
    DefLineStyle = 0;

    LoadPatterns();

    // Arms FormActivate. Without it the file named on the command line would not be opened.
    FirstActivate = true;
    DrumoBox->HorzScrollBar().SetRange(6000);
    DrumoBox->VertScrollBar().SetRange(6000);
}

// Does its work once. It is called by changeEvent on activation and by eventFilter after the first
// exposure, and the flag lets the first call win.
void TForm1::FormActivate()
{
    if (!FirstActivate)
        return;
    // Cleared before the plan is opened: a message box shown while opening changes the activation
    // again, and the nested call then returns at once instead of opening the file twice.
    FirstActivate = false;
    if (!CommandLine.isEmpty())
        RunGuarded([this] { OpenPlan(CommandLine.first()); });
}

void TForm1::changeEvent(QEvent* e)
{
    // Qt sends this event on losing the activation too; the second test keeps the gain alone.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QMainWindow::changeEvent(e);
}

// Without a window manager, or with one that does not activate new windows,
// the first activation may never come: then the command line's file opens
// once the window is on the screen.
void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The window handle exists once the window has been shown. The filter is needed just while the
    // first activation is pending, and eventFilter removes it at the first exposure.
    if (FirstActivate && windowHandle())
        windowHandle()->installEventFilter(this);
}

int TForm1::PlanElementCount() const
{
    // TextList also holds the labels of parts, so a single part with its two labels counts as 3.
    // Callers here need no more than whether the plan is empty.
    return BauteilList.Count() + LineList.Count() + PunktList.Count() + TextList.Count();
}

// Returns a new list of pointers in a fixed order: parts, texts, lines, dots. The elements stay
// owned by the form's lists, so the pointers are valid until the element is deleted. Being a copy,
// the list itself does not change when the form's lists do.
QList<TElement*> TForm1::PlanElements() const
{
    QList<TElement*> all;
    for (int i = 0; i < BauteilList.Count(); ++i)
        all << BauteilList.Items(i);
    for (int i = 0; i < TextList.Count(); ++i)
        all << TextList.Items(i);
    for (int i = 0; i < LineList.Count(); ++i)
        all << LineList.Items(i);
    for (int i = 0; i < PunktList.Count(); ++i)
        all << PunktList.Items(i);
    return all;
}

void TForm1::FormCloseQuery(bool& CanClose)
{
    CanClose = true;
    // An empty plan closes without a question. For any other plan the question comes up whether or
    // not it was changed, as no change mark is looked at here.
    if (PlanElementCount() <= 0)
        return;
    int answer = MessageBox(this, "Soll der Schaltplan vorher gespeichert werden?", "Drumo beenden",
                            MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDYES) {
        // A save that did not happen (the save dialog was cancelled, the
        // write failed) keeps the window open, so the schematic is not lost.
        CanClose = SaveCurrent();
    } else if (answer != IDNO) {
        // Cancel ends up here, and so does any other answer that is neither yes nor no: in doubt
        // the window stays open.
        CanClose = false;
    }
}

void TForm1::closeEvent(QCloseEvent* e)
{
    bool canClose = true;
    RunGuarded([&] { FormCloseQuery(canClose); });
    if (canClose)
        e->accept();
    else
        e->ignore();
}

void TForm1::FormDestroy()
{
    // Set first, so that the destructor does not run this method again.
    m_destroyed = true;
    HelpCommand(HELP_QUIT, 0);
    // Read before the writes below. A failure that first happens in those writes therefore does
    // not bring up the message that follows, which is about settings changed earlier in the
    // session.
    const bool failedBefore = IniFile->WriteFailed();
    RunGuarded([this] {
        IniFile->WriteBool("Optionen", "Kurzhilfe", KurzhilfeOn);
        IniFile->WriteBool("Optionen", "Statuszeile", StatuszeileOn);
        IniFile->WriteBool("Optionen", "Druckbereich", SB_Papier->Down());
        IniFile->WriteBool("Optionen", "Raster", SB_Raster->Down());
    });
    // Told once when it happened, and once more now that they are lost.
    if (failedBefore)
        MessageBox(nullptr,
                   QString("Die Einstellungen konnten nicht in %1 gespeichert werden. Was in dieser Sitzung "
                           "eingestellt wurde, geht beim Beenden verloren.")
                       .arg(IniFile->FileName()),
                   "Drumo beenden", MB_OK | MB_ICONEXCLAMATION);
    // From here on there is no settings file. UpdateHistoryMenu and other code that uses IniFile
    // must not run after this.
    IniFile.reset();
    BitsBuffer = nullptr;
    BitsBufferStorage.clear();
    FreePatterns();
    // The hint handler holds a pointer to this form and would otherwise be called after the form
    // is gone.
    SetOnHint(nullptr);
}

void TForm1::UpdateCaption()
{
    if (PlanFileName.isEmpty()) {
        setWindowTitle("Drumo - Schaltplaneditor");
        return;
    }
    QString name = PlanFileName;
    // Lowers the letters A to Z and leaves all others as they are, so that PLÄNE.DRU is shown as
    // plÄne.dru.
    for (QChar& c : name)
        if (c >= 'A' && c <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    setWindowTitle("Drumo - [" + name + "]");
}

void TForm1::AppHint()
{
    const QString h = ApplicationHint();
    Statusline->setText(h);
    if (BEditStatusHook)
        BEditStatusHook(h);
}

void TForm1::LoadHistory()
{
    // Missing entries become empty strings; Datei1Click then hides them.
    for (int i = 1; i <= 4; ++i)
        HistoryFiles[i] = IniFile->ReadString("History", QString("D%1").arg(i), QString());
    UpdateHistoryMenu();
}

// Brings both the menu and the settings file in line with HistoryFiles, so it is to be called
// after each change of the list. The menu texts are complete before the first write, and a failing
// write cannot leave them half renewed.
void TForm1::UpdateHistoryMenu()
{
    for (int i = 1; i <= 4; ++i) {
        QString name = HistoryFiles[i];
        // A "&" in a file name is shown, not taken as an accelerator.
        name.replace('&', "&&");
        // The digit is the accelerator. For entry 2 and the file R&D.DRU the text becomes "&2
        // R&&D.DRU" and shows as "2 R&D.DRU" with the 2 underlined.
        History[i - 1]->setText(QString("&%1 ").arg(i) + name);
    }
    for (int i = 1; i <= 4; ++i)
        IniFile->WriteString("History", QString("D%1").arg(i), HistoryFiles[i]);
}

void TForm1::Datei1Click()
{
    // A name of fewer than two characters counts as no entry and is hidden, which covers the empty
    // ones.
    for (int i = 1; i <= 4; ++i)
        History[i - 1]->setVisible(HistoryFiles[i].size() >= 2);
}

void TForm1::HistoryClick(int n)
{
    OpenPlan(HistoryFiles[n]);
}

void TForm1::Beenden1Click()
{
    close();
}

void TForm1::Einstellungen1Click()
{
    Rastersichtbar1->setChecked(SB_Raster->Down());
    Druckbereich1->setChecked(SB_Papier->Down());
}

void TForm1::Rastersichtbar1Click()
{
    // The tool button holds the state and the repaint makes it visible. The check mark is not
    // touched, since Einstellungen1Click sets it when the menu opens next.
    SB_Raster->SetDown(!SB_Raster->Down());
    DrumoPaintBox->Repaint();
}

void TForm1::Druckbereich1Click()
{
    SB_Papier->SetDown(!SB_Papier->Down());
    DrumoPaintBox->Repaint();
}

// The check mark is the state here; there is no separate flag. The change goes to the elements on
// the plan, not to those in the clipboard lists.
void TForm1::SensitiveMausClick()
{
    SensitiveMaus->setChecked(!SensitiveMaus->isChecked());
    const bool on = SensitiveMaus->isChecked();
    for (TElement* e : PlanElements()) {
        // Switched off, nothing may stay lit: the flag keeps its value then.
        if (!on)
            e->SetHighlighted(false);
        e->HoverEnabled = on;
    }
}

void TForm1::Statuszeile1Click()
{
    // The flag leads, and the check mark, the panel and the layout follow it. ArrangeWindow is
    // needed because hiding the panel alone would not give its room to the other panes.
    // FormDestroy writes the flag to the settings.
    StatuszeileOn = !StatuszeileOn;
    Statuszeile1->setChecked(StatuszeileOn);
    StatusPanel->setVisible(StatuszeileOn);
    ArrangeWindow();
}

void TForm1::Kurzhilfe1Click()
{
    KurzhilfeOn = !KurzhilfeOn;
    Kurzhilfe1->setChecked(KurzhilfeOn);
    SetShowHint(this, KurzhilfeOn);
}

void TForm1::Index1Click()
{
    HelpCommand(HELP_INDEX, 0);
}

void TForm1::Info1Click()
{
    // The about box may not have been made, in which case the entry does nothing.
    if (AboutBox)
        ShowModal(AboutBox);
}

// ---------------------------------------------------------------------------
// Layout

bool TForm1::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == Client && e->type() == QEvent::Resize)
        FormResize();
    if (obj == windowHandle() && e->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // One exposure is enough, so the filter is taken off before the work is queued; a later
        // exposure cannot queue it again.
        windowHandle()->removeEventFilter(this);
        // Delayed until the event has been handled, so that opening a plan, which may show
        // dialogs, does not run inside the filter. Naming this form as context drops the call if
        // the form is deleted first.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
    return QMainWindow::eventFilter(obj, e);
}

void TForm1::FormResize()
{
    ArrangeWindow();
}

// Places all panes from one calculation that depends on the client area, the header width and the
// status line flag. Call it after any of the three changes. Each rectangle is applied in the
// coordinates of the control's own parent.
void TForm1::ArrangeWindow()
{
    const MainWindowLayout l = LayOutMainWindow(Client->rect(), Header->SectionWidth(0), StatuszeileOn);
    Panel1->setGeometry(l.ToolBar);
    StatusPanel->setGeometry(l.StatusPanel);
    Statusline->setGeometry(l.StatusLine);
    Header->setGeometry(l.Header);
    Panel3->setGeometry(l.LibraryPane);
    DrumoBox->setGeometry(l.DrawingArea);
    Panel2->setGeometry(l.GroupBar);
    // The same rectangle serves twice, for Panel2 inside Panel3 and for the box inside Panel2. The
    // box fills the bar as long as the rectangle begins at 0, 0.
    GruppenBox->setGeometry(l.GroupBar);
    BTScrollBox->setGeometry(l.LibraryBox);
}

void TForm1::HeaderSizing(int, int)
{
    // The library box gets its new size first, then the symbols of the current group are arranged
    // in it.
    ArrangeWindow();
    ArrangeGroup(CurGroup);
}

// ---------------------------------------------------------------------------
// Line patterns

void TForm1::LoadPatterns()
{
    // All ten bitmaps exist before the first one is loaded. Calling this again without
    // FreePatterns in between would lose the old bitmaps, as the pointers are overwritten.
    for (int i = 0; i < 5; ++i) {
        HorzPattern[i] = new TBitmap;
        VertPattern[i] = new TBitmap;
    }
    // The letter in the file name is not the initial of the array: the W_ files fill the
    // horizontal patterns and the H_ files the vertical ones. Both are numbered 0 to 4 like the
    // slots.
    for (int i = 0; i < 5; ++i)
        HorzPattern[i]->LoadFromFile(QString(":/patterns/W_%1.bmp").arg(i));
    for (int i = 0; i < 5; ++i)
        VertPattern[i]->LoadFromFile(QString(":/patterns/H_%1.bmp").arg(i));
}

void TForm1::FreePatterns()
{
    for (int i = 0; i < 5; ++i) {
        delete HorzPattern[i];
        delete VertPattern[i];
        // Cleared pointers make a second call harmless, since deleting null does nothing.
        HorzPattern[i] = nullptr;
        VertPattern[i] = nullptr;
    }
}
