#pragma once

#include "catalogue/Catalogue.h"

// Finding a setting by a part of its title, in the language in use.
namespace catalogue {

struct TFound {
    const TRow *row = nullptr;
    QString title; // as the page shows it
    QString page;  // "Motor › Funcionamento"
};

// The text as matching sees it: case and accents ignored, runs of blanks one space.
QString FoldForSearch(const QString &text);

// The rows the set's pages show whose title holds the typed text (folded,
// trimmed; nothing for a blank text), in tree order.
QList<TFound> FindRows(const QString &typed, const TSet &set);

} // namespace catalogue
