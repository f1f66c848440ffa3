#pragma once

#include "catalogue/Catalogue.h"

// Two parameter sets compared as the pages show them.
namespace catalogue {

struct TDifference {
    QString entry;     // tree entry; empty for a word no page shows
    QString page;      // "Motor › Funcionamento"
    QString title;     // the widget's title, or "Parâmetro k"
    QList<int> words;  // the store words behind it
    QString a;         // the value text of the first set
    QString b;         // and of the second
};

// Every row of a page the first set's controller shows whose value differs,
// in tree order; a word shown on several pages is named once, on the first.
// Stored words no shown page covers are listed by number at the end.
QList<TDifference> CompareSets(const TSet &a, const TSet &b);

} // namespace catalogue
