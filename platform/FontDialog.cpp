#include "platform/FontDialog.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QTranslator>
#include <algorithm>
#include <cmath>

#include "platform/Dialogs.h"

namespace {

// The original's screen resolution, in which font heights are pixels.
constexpr int kScreenPixelsPerInch = 96;

QFont inPoints(QFont f)
{
    if (f.pixelSize() > 0)
        f.setPointSize(std::max(1, int(std::lround(f.pixelSize() * 72.0 / kScreenPixelsPerInch))));
    return f;
}

QFont inPixels(QFont f)
{
    if (f.pointSizeF() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pointSizeF() * kScreenPixelsPerInch / 72.0))));
    return f;
}

// Qt's font dialog looks for the font's style name, which the German
// translation turns into "Fett", among the fonts' own style names ("Bold"),
// and so would open a bold font as italic. While it runs, the style names
// stay untranslated; everything else of the dialog stays German.
class UntranslatedStyleNames : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        static const char* const names[] = {"Thin",   "Extra Light", "Light",  "Normal", "Medium", "Demi Bold",
                                            "Bold",   "Extra Bold",  "Black",  "Italic", "Oblique"};
        if (qstrcmp(context, "QFontDatabase") == 0)
            for (const char* name : names)
                if (qstrcmp(source, name) == 0)
                    return QString::fromLatin1(source);
        return QString();
    }
    bool isEmpty() const override { return false; }
};

class ScopedTranslator {
public:
    explicit ScopedTranslator(QTranslator* t) : m_t(t) { QCoreApplication::installTranslator(m_t); }
    ~ScopedTranslator() { QCoreApplication::removeTranslator(m_t); }

private:
    QTranslator* m_t;
};

} // namespace

QFont FontPickedInDialog(const QFont& handed, const QFont& shown, const QFont& chosen)
{
    QFont f = handed;
    if (chosen.family() != shown.family())
        f.setFamily(chosen.family());
    if (chosen.weight() != shown.weight())
        f.setWeight(chosen.weight());
    if (chosen.style() != shown.style())
        f.setStyle(chosen.style());
    if (chosen.pointSizeF() != shown.pointSizeF()) {
        if (handed.pixelSize() > 0)
            f.setPixelSize(inPixels(chosen).pixelSize());
        else
            f.setPointSizeF(chosen.pointSizeF());
    }
    if (chosen.underline() != shown.underline())
        f.setUnderline(chosen.underline());
    if (chosen.strikeOut() != shown.strikeOut())
        f.setStrikeOut(chosen.strikeOut());
    return f;
}

bool TFontDialog::Execute(QWidget* parent)
{
    const QFont oldFont = Font;
    const QColor oldColor = Color;
    if (HasModalAnswerer()) {
        ModalRequest r{ModalRequest::Font, Font.family(), QString(), Options, nullptr};
        r.fontDialog = this;
        if (AskModalAnswerer(r).result == IDOK)
            return true;
        Font = oldFont;
        Color = oldColor;
        return false;
    }
    UntranslatedStyleNames styleNames;
    ScopedTranslator scope(&styleNames);
    QFontDialog dlg(inPoints(Font), parent);
    QFontDialog::FontDialogOptions opts = QFontDialog::DontUseNativeDialog;
    if (Options & fdTrueTypeOnly)
        opts |= QFontDialog::ScalableFonts;
    dlg.setOptions(opts);
    // A face the dialog's list does not name (ARIAL, drawn through its
    // metric twin) opens on another one; what the user leaves as it opened
    // stays as it was handed.
    const QFont shown = dlg.currentFont();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Qt's dialog offers no colour: the colour passed in is kept.
    Font = FontPickedInDialog(Font, shown, dlg.selectedFont());
    return true;
}
