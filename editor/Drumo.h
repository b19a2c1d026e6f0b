#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "elements/ElementList.h"
#include "elements/Line.h" // HorzPattern, VertPattern
#include "elements/Records.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "platform/Types.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class FigureLayer;
class TBitmap;
struct TFont;
struct TDesignator;
class TElement;
class THeader;
class TIniFile;
class TPaintBox;
class TScrollBoxEx;
class TSpeedButton;
struct TLibGroup;
struct LibIndexEntry;
class TLibChange;
struct PlanV2;
struct PlanV3;

// Editing modes of the drawing surface.
enum : uint8_t { mdStandard = 1, mdText = 2, mdLine = 3 };

// The main window: owner of the schematic, the library, the internal
// clipboard and every editing command.
class TForm1 : public QMainWindow, public TMessageReceiver {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    void Dispatch(TMessage& Message) override;

    // --- controls ------------------------------------------------------
    QWidget* Client = nullptr; // the client area (not a control of the original)
    QFrame* Panel1 = nullptr;  // tool bar
    THeader* Header = nullptr;
    QFrame* Panel3 = nullptr;  // library pane
    QFrame* Panel2 = nullptr;
    QComboBox* GruppenBox = nullptr;
    TScrollBoxEx* BTScrollBox = nullptr;
    QFrame* StatusPanel = nullptr;
    QLabel* Statusline = nullptr;
    TScrollBoxEx* DrumoBox = nullptr;
    QWidget* ZeichenEbene = nullptr;
    TPaintBox* DrumoPaintBox = nullptr;
    TPaintBox* MoveBox = nullptr;
    TSaveDialog SaveDialog1;
    TOpenDialog OpenDialog1;
    QTimer* Timer1 = nullptr;

    TSpeedButton *SB_Neu = nullptr, *SB_Load = nullptr, *SB_Save = nullptr, *SB_Print = nullptr;
    TSpeedButton *SB_Copy = nullptr, *SB_Cut = nullptr, *SB_Insert = nullptr, *SB_Del = nullptr;
    TSpeedButton *SB_Standard = nullptr, *SB_Text = nullptr, *SB_Line = nullptr;
    TSpeedButton *SB_Rotate = nullptr, *SB_HSpiegeln = nullptr, *SB_VSpiegeln = nullptr;
    TSpeedButton *SB_Gruppieren = nullptr, *SB_GruppeAufloesen = nullptr, *SB_AutoNum = nullptr;
    TSpeedButton *SB_UserInfo = nullptr, *SB_SList = nullptr, *SB_Raster = nullptr, *SB_Papier = nullptr;

    // Main menu items by their names.
    QMenu *Datei1 = nullptr, *Bearbeiten1 = nullptr, *Bibliothek1 = nullptr, *Optionen1 = nullptr;
    QMenu *Einstellungen1 = nullptr, *Hilfe1 = nullptr;
    QAction *Neu1 = nullptr, *ffnen1 = nullptr, *Speichern1 = nullptr, *Speichernunter1 = nullptr;
    QAction *BitmapExport1 = nullptr, *Drucken1 = nullptr, *Beenden1 = nullptr;
    std::array<QAction*, 4> History{};
    QAction *Ausschneiden1 = nullptr, *Kopieren1 = nullptr, *Einfgen1 = nullptr, *Lschen1 = nullptr;
    QAction *Gruppieren1 = nullptr, *Gruppierungaufheben1 = nullptr;
    QAction *Bauteilhinzufgen1 = nullptr, *Gruppeeinrichten1 = nullptr, *Gruppelschen1 = nullptr;
    QAction *Gruppeumbenennen1 = nullptr, *AusZwischenablageeinfgen1 = nullptr;
    QAction *Neunumerierung1 = nullptr, *InfoFeld1 = nullptr, *Stueckliste1 = nullptr;
    QAction *Rastereinstellen1 = nullptr, *Rastersichtbar1 = nullptr, *Druckbereich1 = nullptr;
    QAction *SensitiveMaus = nullptr, *Statuszeile1 = nullptr, *Kurzhilfe1 = nullptr;
    QAction *Index1 = nullptr, *Info1 = nullptr;

    // Popup menus.
    QMenu *PlanPopup = nullptr, *BauteilPopup = nullptr, *LinePopup = nullptr, *TextPopup = nullptr;
    QMenu* LibraryPopup = nullptr;

    // --- state -----------------------------------------------------------
    QVector<TLibGroup*> LibGroups;
    TBList BauteilList;
    TTList TextList;
    TLList LineList;
    TPList PunktList;
    TBList ClipBauteilList;
    TTList ClipTextList;
    TLList ClipLineList;
    TPList ClipPunktList;
    int16_t CurGroup = 0;
    QPoint PressPoint;
    QPoint RubberEnd;
    QPoint CrossPos;
    bool RubberDrawn = false;
    bool CrossDrawn = false;
    uint8_t EditMode = mdStandard;
    QRect Extents; // left, top, right, bottom as the original's rectangle
    std::shared_ptr<TBitmap> TempBitmap;
    TSchriftfeld UserInfo;
    bool StatuszeileOn = true;
    bool KurzhilfeOn = true;
    QString PlanFileName;
    std::array<QString, 5> HistoryFiles; // 1..4 used
    std::unique_ptr<TIniFile> IniFile;
    QString ProgramDir;
    QByteArray BitsBufferStorage;
    uint8_t* BitsBuffer = nullptr;
    bool FirstActivate = true;
    std::shared_ptr<TBitmap> GridTile;
    uint8_t DefLineWidth = 1;
    uint8_t DefLineStyle = 0;

    // --- the form's life cycle ---------------------------------------------
    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool& CanClose);
    void FormDestroy();
    void FormResize();
    void HeaderSizing(int ASection, int AWidth);
    void AppHint();
    void UpdateCaption();
    void LoadHistory();
    void UpdateHistoryMenu();
    void ArrangeWindow();

    void Datei1Click();
    void HistoryClick(int n);
    void Beenden1Click();
    void Einstellungen1Click();
    void Rastersichtbar1Click();
    void Druckbereich1Click();
    void SensitiveMausClick();
    void Statuszeile1Click();
    void Kurzhilfe1Click();
    void Index1Click();
    void Info1Click();

    // Number of elements on the schematic (parts, lines, dots, texts).
    int PlanElementCount() const;
    // Every element of the four plan lists, parts first.
    QList<TElement*> PlanElements() const;
    // The same walk without a copy, for what runs on every move or press;
    // f must leave the lists as they are.
    template <typename F> void ForEachPlanElement(F f) const
    {
        for (auto* e : BauteilList)
            f(e);
        for (auto* e : TextList)
            f(e);
        for (auto* e : LineList)
            f(e);
        for (auto* e : PunktList)
            f(e);
    }

    // --- schematic file ----------------------------------------------------
    void SB_NeuClick();
    void SB_LoadClick();
    void SB_SaveClick();
    void SaveAsClick();
    // Replaces the schematic by the file's; false when nothing was opened.
    bool OpenPlan(const QString& FileName);
    // Writes the schematic as version 3.0; false (reported) when it failed.
    bool SavePlan(const QString& FileName);
    // Reads a checked file into the lists; the schematic changes only on success.
    bool LoadPlan(const QString& FileName);
    void DeleteAll();
    // Save and Save as, telling whether the schematic was saved.
    bool SaveCurrent();
    bool SaveAs();
    // The save question of New and Open; false cancels the command.
    bool AskToSave(const QString& Caption);
    PlanV3 PlanFromLists() const;
    void BuildFromPlan(const PlanV3& Plan);
    void BuildFromPlan(const PlanV2& Plan);
    TBauteil* CreateBauteilV2(const TBauteilRecordV2& R);
    TBauteil* CreateBauteilV3(const TBauteilRecordV3& R, const QByteArray& Bits);
    TText* CreateTextV2(const TTextRecordV2& R);
    TText* CreateTextV3(const TTextRecordV3& R);
    TLine* CreateLineV2(const TLineRecordV2& R);
    TLine* CreateLineV3(const TLineRecordV3& R);
    TPunkt* CreatePunktV2(const TPunktRecordV2& R);
    TPunkt* CreatePunktV3(const TPunktRecordV3& R);
    // A status text, shown at once.
    void ShowStatus(const QString& Text);

    // --- drawing surface ---------------------------------------------------
    void SB_StandardClick(TSpeedButton* Sender);
    void DrumoPaintBoxMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void DrumoPaintBoxMouseMove(TShiftState Shift, int X, int Y);
    void DrumoPaintBoxMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The press on the surface lost its release: a rubber figure goes, and
    // no selection or line comes of it.
    void DrumoPaintBoxCaptureLost();
    void Timer1Timer();
    QPoint GetRasterPos(QPoint P) const;
    void XorRubberRect(int X, int Y);
    void XorRubberLine(int X, int Y);
    void DrawCrosshair();
    bool IsLineEnd() const;
    bool IsPartPin() const;
    void EnableAllObjects(bool Value);
    TText* NewText(const QString& S, const TFont* Font, int X, int Y);
    TLine* NewLine(QPoint P1, QPoint P2);
    TPunkt* NewPunkt(QPoint P);
    // The rubber figures and the crosshair, painted above the elements.
    FigureLayer* Figures = nullptr;

    // --- clipboard and edit commands ---------------------------------------
    void DeleteMarked();
    void ClearClipboard();
    void CopyMarked();
    void PasteClipboard();
    bool IsSinglePartMarked() const;
    void SB_CopyClick();
    void SB_CutClick();
    void SB_InsertClick();
    void SB_DelClick();
    void PlanPopupPopup();

    // --- grouping and numbering ----------------------------------------------
    void SB_GruppierenClick();
    void SB_GruppeAufloesenClick();
    void SB_AutoNumClick();
    // The template's next designator among the schematic's parts.
    QString NextDesignator(const QString& Template);
    // The designators of the schematic's parts, in list order.
    QList<TDesignator> PlanDesignators() const;
    // The marked elements form a new group under the lowest free number.
    void GroupMarked();
    // The marked elements leave their groups and are unmarked.
    void UngroupMarked();

    // --- marking and moving --------------------------------------------------
    void MoveBoxPaint();
    void SelectInRect(int X1, int Y1, int X2, int Y2);
    // TempBitmap := the marked elements in black on white, Extents' size.
    void BuildMoveBitmap();
    // Ends a move or a library drag under way without committing it, as if
    // its press had lost its release: the image goes, the elements show
    // where they were, and the rest of the press reaches nobody.
    void CancelMove();
    // A library part dragged over and dropped on DrumoPaintBox (its coordinates).
    void DrumoPaintBoxDragOver(QObject* Sender, QObject* Source, int X, int Y, bool& Accept);
    void DrumoPaintBoxDragDrop(QObject* Sender, QObject* Source, int X, int Y);

    // --- element commands ----------------------------------------------------
    void RotierenClick();
    void SB_HSpiegelnClick();
    void SB_VSpiegelnClick();
    void SB_LineDblClick();
    void BauteilPopupClick(int Tag);
    void LinePopupClick(int Tag);
    void TextPopupClick(int Tag);

    // --- view ----------------------------------------------------------------
    void DrumoPaintBoxPaint();
    void PaintGrid();
    void PaintPrintArea();
    void BuildGridTile();
    void DrumoBoxScroll(uint16_t Code, bool Horz);
    void SB_RasterClick();
    void Raster1Click();

    // --- library -------------------------------------------------------------
    // An independent copy of a part, made as a schematic file would carry it
    // (its record and the symbol's bits through BitsBuffer): owned by the
    // main window, on the drawing panel, in no list. A symbol whose bits do
    // not fit into BitsBuffer raises the class library's error.
    TBauteil* CloneBauteil(TBauteil* Source);
    void LoadPartLibrary();
    void ArrangeGroup(int Index);
    void GruppenBoxChange();
    void Bibliothek1Click();
    void NeuesBauteil1Click();
    void NeueGruppeClick();
    void DelGruppeClick();
    void RenGruppeClick();
    void InsertClick();
    void EditClick();
    void CutClick();
    void CopyClick();
    void DeleteClick();
    void LibrararyPlanPopupPopup();
    // Writes LIB.DAT whole from LibGroups; a failure raises EInOutError.
    void SaveLibIndex();
    // The index as LibGroups makes it.
    QList<LibIndexEntry> LibIndexEntries() const;
    // LIB.DAT as one step of a change.
    void WriteLibIndex(TLibChange& Change, const QList<LibIndexEntry>& Entries) const;
    // What a change of the shown group's files needs first: the group's
    // directory, made when missing.
    void PrepareLibChange(TLibChange& Change) const;
    // Writes a new part's files under the number it gets when appended to
    // the shown group; raises on failure. Appends nothing.
    void StoreNewLibPart(TBauteil* P);
    // The same as a step of a change, under the 0-based Number.
    void StoreNewLibPart(TLibChange& Change, TBauteil* P, int Number);
    // Deletes the shown group's marked parts with their files, renumbers the
    // rest and writes the index.
    void DeleteMarkedLibParts();
    void CopyMarkedLibParts();
    void InsertClipboardIntoLib();
    // The group selector's item drawing and the parts' popup, once.
    void SetUpLibraryPane();
    // A part wired as the library's parts are, on BTScrollBox, labels hidden.
    TBauteil* NewLibraryPart();
    // The shown group, or null when there is none.
    TLibGroup* ShownGroup() const;
    int MarkedLibPartCount() const;
    // False after start-up found LIB.DAT damaged: the index would be written
    // from a half-read library, so nothing that changes it may run.
    bool LibIndexIntact = true;
    // Raises the German explanation when the library must not be written.
    void CheckLibIndexIntact() const;
    // The part whose edit command runs (it may not be the only one marked).
    QPointer<TBauteil> LibPartInEdit;
    // True after start-up could not undo an interrupted change: the library
    // was read half-changed, so nothing may write it.
    bool LibRepairPending = false;

    // --- output ---------------------------------------------------------------
    void Drucken1Click();
    void BitmapExport1Click();
    void SB_UserInfoClick();
    void SB_SListClick();
    // Replaces the parts-list window's lines by a new list of the plan's parts.
    void BuildPartsList();
    // Extents := the bounds of all elements of the plan.
    void CalcAllExtents();

    // --- message handlers ------------------------------------------------------
    void UMDeselectAll(TMessage& Msg);
    void UMMoveObjects(TMessage& Msg);
    void UMCalcSelRect(TMessage& Msg);
    void UMDropObjects(TMessage& Msg);
    void UMDeselectLib(TMessage& Msg);
    void UMSaveLibPart(TMessage& Msg);
    void UMNumberPlaceholders(TMessage& Msg);
    void UMMarkGroup(TMessage& Msg);
    void UMEndLibDrag(TMessage& Msg);
    void UMShowMarkedCount(TMessage& Msg);
    void UMUnmarkGroup(TMessage& Msg);
    void UMApplyPartData(TMessage& Msg);
    void UMCancelMove(TMessage& Msg);
    void UMClearHover(TMessage& Msg);
    void UMLoadGridOptions(TMessage& Msg);
    void UMSaveGridOptions(TMessage& Msg);
    void UMApplyLineStyle(TMessage& Msg);
    void UMEditTextStyle(TMessage& Msg);

    // The program's command line without the program name.
    QStringList CommandLine;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void createControls();
    void createToolBar();
    void createMenus();
    void createPopups();
    QAction* addItem(QMenu* menu, const QString& caption, const QString& longHint,
                     std::function<void()> onClick, const QString& shortcutText = QString(),
                     const QKeySequence& shortcut = QKeySequence());
    TSpeedButton* addButton(const QString& name, int x, const QString& tip, const QString& longHint,
                            std::function<void()> onClick);
    void LoadPatterns();
    void FreePatterns();
    bool m_destroyed = false;
};

extern TForm1* Form1;

// Set while the symbol editor is open: shows a long hint on its status panel.
extern std::function<void(const QString&)> BEditStatusHook;
