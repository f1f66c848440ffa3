// Every built page, for every model and the variants that change a page:
// each widget's store word has a catalogue row on that page, and the row's
// title, unit, scale, items and value text are what the widget shows.
#include "PageTestSupport.h"

#include "catalogue/Catalogue.h"
#include "pages/PageBuilder.h"
#include "pages/Pages.h"
#include "registers/Identification.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderExt.h"
#include "widgets/SliderRange.h"
#include "widgets/WeekDays.h"

#include <QTreeWidgetItem>

namespace {

using catalogue::TRow;

// Puts the pages from RegisterParameterPages on the screen, so that each catalogue entry can be
// opened and every widget it builds can be checked against its catalogue row.
class CataloguePages : public PageScreenFixture {
protected:
    void registerPages(TParameterScreen &s, TController &c) override { RegisterParameterPages(s, c); }

    // A controller of the model with every capability bit on or off, a
    // generator size, a use of analog input 4 and values that differ per word.
    void configure(const TModelRow &model, bool allCaps, bool dark, int size, int input4Use)
    {
        TController &c = *controller;
        c.Hold[hold::kModel] = model.code;
        // Only the model's first variant is ever used.
        c.Hold[hold::kVariant] = model.variants.first().code;
        c.Hold[hold::kCaps1] = allCaps ? 0xFFFF : 0;
        c.Hold[hold::kCaps2] = allCaps ? 0xFFFF : 0;
        // Bit 3 (0x0008) is masked out of the all-caps value 0xFFF7, so it follows only the dark
        // flag. All caps with dark off gives 0xFFF7, and both on gives 0xFFFF.
        c.Hold[hold::kCaps3] = quint16((allCaps ? 0xFFF7 : 0) | (dark ? 0x0008 : 0));
        c.Hold[hold::kInputNames] = 3;
        c.Hold[hold::kOutputNames] = 2;
        c.Hold[hold::kEngineNames] = 2;
        for (int i = 0; i < 4; ++i) {
            c.StringEA[size_t(i)] = QStringLiteral("Entrada %1").arg(i);
            c.StringSA[size_t(i)] = QStringLiteral("Saída %1").arg(i);
            c.StringMot[size_t(i)] = QStringLiteral("Motor %1").arg(i);
        }
        c.IdentifyModel();
        // Words 1 to 140 get limits 0..2000 and a value of k % 3, so word 7 holds 1 and word 9
        // would hold 0. The lines after this loop overwrite a few of these.
        for (int k = 1; k <= 140; ++k) {
            c.minVal[size_t(k)] = 0;
            c.maxVal[size_t(k)] = 2000;
            // Small values keep lists and options inside their items.
            c.Parametro[size_t(k)] = quint16(k % 3);
        }
        // These words get chosen values instead. Words 119 and 120 are written as hours*60+minutes
        // (17*60+30 = 1050, 21*60 = 1260), 0x2A sets bits 1, 3 and 5, and 0x5 sets bits 0 and 2.
        c.Parametro[9] = 190;
        c.Parametro[12] = 250;
        c.Parametro[63] = 45;
        c.Parametro[64] = 1;
        c.Parametro[69] = 15;
        c.Parametro[119] = 17 * 60 + 30;
        c.Parametro[120] = 21 * 60;
        c.Parametro[121] = 0x2A;
        c.Parametro[134] = 0x5;
        // The generator size and the use of input 4 from the variant go into words 90 and 135.
        c.Parametro[90] = quint16(size);
        c.Parametro[135] = quint16(input4Use);
    }

    // What the widget shows against what its row says it shows.
    void compare(const QString &entry, QWidget *w, const catalogue::TSet &set, QList<const TRow *> &seen)
    {
        // Only parameter frames and check-box frames carry a store word, and anything else in the
        // column is skipped before any check.
        auto *frame = qobject_cast<TParamFrame *>(w);
        auto *box = qobject_cast<TCheckBoxFrame *>(w);
        if (!frame && !box)
            return; // spacers
        auto *range = qobject_cast<TSliderRange *>(w);
        int k = 0;
        // A range slider is keyed by its lower word. Its upper word is checked below as the row's
        // partner.
        if (range)
            k = range->ParMin();
        else if (frame)
            k = frame->Parameter();
        else
            k = box->property("Parameter").toInt();
        if (k == TPageBuilder::kOptionParameter)
            return; // immediate options are no store words
        // The row is found by page name, word and the current set. A null row fails the test and
        // returns from compare only, because ASSERT ends just the current function, so walk goes
        // on to the next widget.
        const TRow *row = catalogue::RowOn(entry, k, set);
        ASSERT_NE(row, nullptr) << qPrintable(entry) << " word " << k << " has no row";
        // Recorded before the widget checks, so walk can later tell which rows of the page got a
        // widget.
        seen << row;
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 word %2").arg(entry).arg(k)));
        const QString shown = catalogue::FormatValue(*row, set);
        // This check is not part of the else-if chain below, so a widget that also casts to
        // TSlider gets both sets of checks.
        if (auto *ext = qobject_cast<TSliderExt *>(w)) {
            EXPECT_EQ(row->kind, catalogue::TWidgetKind::SliderExt);
            EXPECT_EQ(ext->ParBool(), row->partner);
            EXPECT_EQ(ext->BitNumber(), row->bit);
            EXPECT_EQ(ext->CheckText(), T(row->checkText));
        }
        if (auto *s = qobject_cast<TSlider *>(w)) {
            EXPECT_EQ(s->Title(), catalogue::Title(*row));
            EXPECT_EQ(s->UnitText(), row->unit);
            EXPECT_EQ(s->Mux(), row->mux);
            EXPECT_EQ(s->displayKind(), row->scale);
            EXPECT_EQ(s->MinValue(), catalogue::MinLimit(*row, set));
            EXPECT_EQ(s->MaxValue(), catalogue::MaxLimit(*row, set));
            // The slider's text is rebuilt from its own value with the row's unit, scale and mux.
            // The catalogue text must begin with it, so the catalogue may add to it but must not
            // differ from it.
            EXPECT_EQ(s->valueText(), catalogue::SliderText(s->SliderValue(), row->unit, row->scale, row->mux));
            EXPECT_TRUE(shown.startsWith(s->valueText())) << qPrintable(shown);
        } else if (range) {
            EXPECT_EQ(row->kind, catalogue::TWidgetKind::Range);
            EXPECT_EQ(range->ParMAx(), row->partner);
            EXPECT_EQ(range->Title(), catalogue::Title(*row));
            EXPECT_EQ(range->UnitText(), row->unit);
            EXPECT_EQ(range->displayKind(), row->scale);
            EXPECT_EQ(range->lowText(), catalogue::RangeText(range->SliderMinValue(), row->unit, row->scale));
            EXPECT_EQ(range->highText(), catalogue::RangeText(range->SliderMaxValue(), row->unit, row->scale));
        } else if (auto *d = qobject_cast<TdropBox *>(w)) {
            EXPECT_EQ(row->kind, catalogue::TWidgetKind::List);
            EXPECT_EQ(d->Title(), catalogue::Title(*row));
            EXPECT_EQ(d->Items(), catalogue::Items(*row, set));
            // A value past the items selects nothing; the text says the number.
            const int v = controller->Parametro[size_t(k)];
            // A selected index shows that item's text. An index below 0 means nothing is selected,
            // and then the catalogue text is the bare number, for example "7" for a value of 7
            // past a three-item list.
            EXPECT_EQ(shown, d->SelectedIndex() >= 0 ? d->Items().at(d->SelectedIndex()) : QString::number(v));
        } else if (auto *r = qobject_cast<TRadioBtn *>(w)) {
            EXPECT_EQ(row->kind, catalogue::TWidgetKind::Radio);
            EXPECT_EQ(r->Title(), catalogue::Title(*row));
            EXPECT_EQ(r->Text1(), T(row->items.at(0)));
            EXPECT_EQ(r->Text2(), T(row->items.at(1)));
            const int v = controller->Parametro[size_t(k)];
            // Only the values 1 and 2 map to the two texts. Any other value, such as 0, shows the
            // stored number.
            if (r->Value() == 1 || r->Value() == 2)
                EXPECT_EQ(shown, r->Value() == 1 ? r->Text1() : r->Text2());
            else
                EXPECT_EQ(shown, QString::number(v));
        } else if (auto *days = qobject_cast<TWeekDays *>(w)) {
            EXPECT_EQ(row->kind, catalogue::TWidgetKind::WeekDays);
            EXPECT_EQ(days->Title(), catalogue::Title(*row));
            QStringList ticked;
            // Bit d of the value marks day d. A value of 0x05 ticks days 0 and 2, and their texts
            // are joined with a single space. No bit set gives a dash.
            for (int day = 0; day < TWeekDays::kDays; ++day) {
                EXPECT_EQ(days->dayText(day), T(row->items.at(day)));
                if (days->Value() & (1 << day))
                    ticked << days->dayText(day);
            }
            EXPECT_EQ(shown, ticked.isEmpty() ? QStringLiteral("—") : ticked.join(u' '));
        } else if (box) {
            EXPECT_TRUE(row->kind == catalogue::TWidgetKind::Check || row->kind == catalogue::TWidgetKind::BitCheck);
            EXPECT_EQ(box->Text(), catalogue::Title(*row));
            // Check rows and bit-check rows both show the translated word for "yes" or "no",
            // chosen by whether the box's value is 1.
            EXPECT_EQ(shown, T(box->Value() == 1 ? "Sim" : "Não"));
        }
    }

    // Opens every leaf of the catalogue tree found on screen and checks each widget in its column.
    // For pages built from rows, it then checks that every row the catalogue shows for that page
    // got a widget. Entries that are missing from the screen or have children are skipped.
    void walk(const QString &what)
    {
        SCOPED_TRACE(qPrintable(what));
        for (const catalogue::TTreeEntry &e : catalogue::Tree()) {
            QTreeWidgetItem *item = screen->entry(e.name);
            if (!item || item->childCount() > 0)
                continue;
            // A fixed page builds nothing: the column stays empty.
            screen->ClearDynamicPage();
            screen->OpenEntry(e.name);
            // After the page: opening the size page corrects the store.
            const catalogue::TSet set = catalogue::SetOf(*controller);
            QList<const TRow *> seen;
            for (QWidget *w : column())
                compare(e.name, w, set, seen);
            if (column().isEmpty())
                continue; // a fixed page, not built from rows
            // And no row of a built page is missing from it.
            for (const TRow &row : catalogue::Rows()) {
                // Rows are matched by address, which works only if RowOn returns pointers into the
                // same storage that Rows() iterates.
                if (row.entry == e.name && catalogue::IsShown(row, set)) {
                    EXPECT_TRUE(seen.contains(&row)) << qPrintable(e.name) << " does not show word " << row.index;
                }
            }
            // Counts only pages built from rows, because fixed pages have already left the loop.
            ++pagesWalked;
        }
    }

    // Summed over every model and variant, so the final check fails only when no page at all was
    // built.
    int pagesWalked = 0;
};

TEST_F(CataloguePages, EveryWidgetOfEveryPageMatchesItsRow)
{
    struct Variant {
        bool allCaps;
        bool dark;
        int size;
        int input4Use;
    };
    // Three settings: all caps with size 2 and input use 1, no caps with dark on, and all caps
    // with dark on. Each one is applied to every model.
    const Variant variants[] = {{true, false, 2, 1}, {false, true, 1, 2}, {true, true, 1, 3}};
    for (const TModelRow &model : ModelTable()) {
        for (const Variant &v : variants) {
            // configure writes over the same controller each time, and words it never touches keep
            // whatever an earlier run left in them.
            configure(model, v.allCaps, v.dark, v.size, v.input4Use);
            walk(QStringLiteral("%1 caps %2 dark %3 size %4").arg(QLatin1String(model.name)).arg(v.allCaps).arg(v.dark).arg(v.size));
        }
    }
    EXPECT_GT(pagesWalked, 0);
}

// The catalogue's tree is the one on screen, group by group.
TEST_F(CataloguePages, TreeOnScreenIsTheCataloguesTree)
{
    for (const catalogue::TTreeEntry &e : catalogue::Tree()) {
        QTreeWidgetItem *item = screen->entry(e.name);
        ASSERT_NE(item, nullptr) << qPrintable(e.name);
        // The parent is read from the item's UserRole data in column 0. A top-level item gives an
        // empty string, which must match an empty parent in the catalogue.
        const QString parent = item->parent() ? item->parent()->data(0, Qt::UserRole).toString() : QString();
        EXPECT_EQ(parent, e.parent) << qPrintable(e.name);
    }
}

} // namespace
