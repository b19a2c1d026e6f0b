/*
 * Owns one font and takes new settings by assignment, never by pointer.
 */
#include "regcard/Schriftn.h"

namespace telvanor {

Schrift::Schrift(QObject* AOwner) : QObject(AOwner), FFont(std::make_unique<TFont>())
{
}

Schrift::~Schrift() = default;

void Schrift::SetFont(const TFont& Value)
{
    FFont->Assign(Value);
}

} // namespace telvanor
