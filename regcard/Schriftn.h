#pragma once

#include <QObject>
#include <memory>

#include "platform/Canvas.h"

namespace telvanor {

// A component that only holds a font, so a form can keep the fonts it draws
// with like any other of its properties. The font belongs to the component.
class Schrift : public QObject {
    Q_OBJECT
public:
    explicit Schrift(QObject* AOwner = nullptr);
    ~Schrift() override;

    const TFont& GetFont() const { return *FFont; }
    // Takes over the given font's attributes; the font stays the caller's.
    void SetFont(const TFont& Value);

private:
    std::unique_ptr<TFont> FFont;
};

} // namespace telvanor
