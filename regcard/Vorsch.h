#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Memo.h"
#include "platform/PrintDialog.h"

class QFrame;
class TSpeedButton;

namespace telvanor {

class Schrift;

// The maker's name and postal address: on the card, in the logo and in the
// input form's hint.
extern const char* const MakerName;     // card, name line
extern const char* const MakerStreet;   // card, street line
extern const char* const MakerTown;     // card, postal code and town (bold)
extern const char* const MakerWeb;
extern const char* const ProductTitle;  // "Drumo 3.0"

// A date in the system's short date format.
QString DateToStr(const QDate& date);

// ---------------------------------------------------------------- the card
// Card coordinates: 0.1 mm, x to the right from the card's left edge, y
// upward from its top edge (every point of the card has y <= 0).

// Line slots for the message and the dealer.
constexpr int MessageSlots = 13;
constexpr int DealerSlots = 6;

// What the card shows, read when it is drawn.
struct CardContent {
    QString Firma, Name, Strasse, PLZ, Telefon, Titel, Datum, Kaufdatum;
    QStringList Mitteilung; // screen lines of the message memo
    QStringList Vertrieb;   // screen lines of the dealer memo
};

enum CardFont { cfNone = -1, cfNormal, cfFett, cfGrossfett, cfKlein };

// One drawing step of the card, in card coordinates.
struct CardItem {
    enum Kind { Line, Frame, Text };
    Kind kind = Line;
    TPenStyle penStyle = psSolid; // Line and Frame: the pen, always black
    int penWidth = 1;
    CardFont font = cfNone;       // Text
    TPoint a, b;                  // Line from a to b; Frame corners; Text: top-left a
    QString text;
};

// Every step of the card, in drawing order.
std::vector<CardItem> CardLayout(const CardContent& content);

// The card's fonts: a copy of the holder's font at three times its height,
// in the canvas's logical units.
void SelectCardFont(TCanvas& canvas, const TFont& font);

// Draws the steps with the four fonts (indexed by CardFont) on a canvas set to card coordinates.
void PaintCard(TCanvas& canvas, const std::vector<CardItem>& items, const std::array<TFont, 4>& fonts);

// Screen: 0.4 mm per pixel, the card's top-left corner 25 pixels in.
void SetScreenMapping(TCanvas& canvas);
// Paper: 0.1 mm per unit, y upward, from the printable area's top-left corner.
void SetPrintMapping(TCanvas& canvas);

// ---------------------------------------------------------------- the window

// The card window: shows the registration card and prints it at true size.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    QFrame* Panel2 = nullptr;
    QFrame* Panel1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr; // "&A&bbruch"
    TSpeedButton* SpeedButton2 = nullptr; // "&Drucken"
    TPrintDialog PrintDialog1;
    Schrift* Normal = nullptr;
    Schrift* Fett = nullptr;
    Schrift* Grossfett = nullptr;
    Schrift* Klein = nullptr;

    // Handed over by the input form. The memos are the input form's own:
    // the card always shows their current lines.
    QString PLZStr;
    QString FirmaStr;
    QString StrasseStr;
    QString NameStr;
    QPointer<TMemo> MitteilungLines;
    QString TitelStr;
    QPointer<TMemo> VertriebLines;
    QString KaufdatumStr;
    QString TelefonStr;

    // The data above has changed: the card is drawn anew, and from now on
    // whenever the memos change. Qt answers an exposure from what it drew
    // last, so a card that waited for its next paint would show old data.
    void DataChanged();

    // The whole card on a canvas already set to card coordinates.
    void DrawCard(TCanvas& Canvas);
    // What DrawCard shows now.
    CardContent Content() const;

    void FormPaint();
    void PrintKnopfClick();
    void EndeKnopfClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Brought to the front: drawn anew.
    void changeEvent(QEvent* e) override;

private:
    bool m_placed = false;
    QMetaObject::Connection m_message, m_dealer;
};

// The one card window, created at start-up.
extern TForm2* Form2;

} // namespace telvanor
