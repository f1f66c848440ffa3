/*
 * Builds the widgets of one parameter page from the controller's arrays. Constructing a builder
 * calls BeginPage, which clears the dynamic page, and keeps the returned column. Each placing
 * method creates a widget in the scroll content and stacks it on that column. It loads the
 * widget's value and limits from Parametro, minVal and maxVal, or from fixed limits, connects its
 * change signal to the controller's setters, and enables it only in edit mode. Place looks up a
 * catalogue row for the builder's entry and a word index and dispatches on the row's kind to those
 * methods. Every connection uses the page content as its context, so the connections end when the
 * page is cleared.
 */
#include "PageBuilder.h"

#include "ParameterScreen.h"
#include "catalogue/Catalogue.h"
#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderExt.h"
#include "widgets/SliderRange.h"
#include "widgets/Spacer.h"
#include "widgets/WeekDays.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {
// A store word by index; 0 outside the array, so a page's wrong index shows 0
// instead of reading past the store.
template <size_t N> int word(const std::array<quint16, N> &a, int k)
{
    // For example, with N = 64, k = -1 or k = 64 both give 0.
    return k >= 0 && k < int(N) ? a[size_t(k)] : 0;
}

QString T(const char *key)
{
    // Keys arrive as UTF-8 C strings, so accented Portuguese keys survive the conversion before
    // lookup.
    return Traduzir(QString::fromUtf8(key));
}
} // namespace

// m_column is built in the initializer, so creating a builder already replaces whatever page was
// on screen.
TPageBuilder::TPageBuilder(TParameterScreen &screen, TController &controller, int panelHeight,
                           const QString &shownTitle, bool scrollBars, const QString &entry)
    : m_screen(screen), m_controller(controller),
      m_column(screen.BeginPage(panelHeight, shownTitle, scrollBars)), m_entry(entry)
{
}

QWidget *TPageBuilder::Place(int k)
{
    using catalogue::TWidgetKind;
    // The same model set picks the row, its limits and its list items, so all three agree with the
    // connected controller.
    const catalogue::TSet set = catalogue::SetOf(m_controller);
    const catalogue::TRow *row = catalogue::RowOn(m_entry, k, set);
    if (!row)
        return nullptr;
    std::optional<TFixedLimits> limits;
    // If either bound is given in the catalogue, both are taken from MinLimit and MaxLimit. When
    // neither is given, limits stays empty and the widget falls back to minVal and maxVal.
    if (row->minLimit != catalogue::kFromController || row->maxLimit != catalogue::kFromController)
        limits = TFixedLimits{catalogue::MinLimit(*row, set), catalogue::MaxLimit(*row, set)};
    const int tag = DisplayTag(row->scale);
    const char *title = row->title;
    QWidget *placed = nullptr;
    // The switch has no default case: a kind not listed here leaves placed null, as for a missing
    // row.
    switch (row->kind) {
    case TWidgetKind::Slider: placed = Slider(k, title, row->unit, tag, row->mux, limits); break;
    case TWidgetKind::SliderExt:
        placed = SliderExt(k, title, row->partner, row->bit, row->checkText, row->unit, tag, row->mux, limits);
        break;
    case TWidgetKind::Range: placed = Range(k, row->partner, title, row->unit, tag, limits); break;
    case TWidgetKind::List: {
        // DropBox first sets the translated title; a row with a title suffix then replaces it with
        // catalogue::Title.
        TdropBox *d = DropBox(k, title, catalogue::Items(*row, set));
        if (!row->titleSuffix.isEmpty())
            d->setTitle(catalogue::Title(*row));
        placed = d;
        break;
    }
    case TWidgetKind::Radio:
        // A radio row with fewer than two items gets an empty key for each missing text.
        placed = Radio(k, title, row->items.value(0, ""), row->items.value(1, ""), row->zeroBased);
        break;
    case TWidgetKind::Check: placed = CheckBox(k, title); break;
    case TWidgetKind::BitCheck: placed = BitCheckBox(k, row->bit, title); break;
    case TWidgetKind::WeekDays: {
        TWeekDays *days = WeekDays(k, title);
        const QStringList names = catalogue::Items(*row, set);
        // Only as many days as there are names are relabelled; the rest keep their own text.
        for (int day = 0; day < TWeekDays::kDays && day < names.size(); ++day)
            days->setDayText(day, names[day]);
        placed = days;
        break;
    }
    }
    return placed;
}

QWidget *TPageBuilder::page() const
{
    // Null only when no scroll box exists. After this builder's BeginPage, that means the page was
    // cleared.
    return m_screen.scroll ? m_screen.scroll->widget() : nullptr;
}

template <typename W> W *TPageBuilder::place(W *widget)
{
    // Each widget is added with stretch 0 and top alignment, so the column grows only by the
    // widget's own size.
    widget->setObjectName(QString());
    m_column->addWidget(widget, 0, Qt::AlignTop);
    return widget;
}

void TPageBuilder::gate(QWidget *widget) const
{
    // edit mode is read once, when the widget is built. A later change of editEnabled reaches a
    // page only when it is built again.
    widget->setEnabled(m_controller.editEnabled);
}

TSlider *TPageBuilder::Slider(int k, const char *title, const QString &unit, int tag, int mux,
                              std::optional<TFixedLimits> limits)
{
    auto *s = place(new TSlider(page()));
    s->setParameter(k);
    s->setTitle(T(title));
    s->setUnitText(unit);
    s->setTag(tag);
    s->setMux(mux);
    // Limits first, so that the value is shown against them.
    s->setMinValue(limits ? limits->min : word(m_controller.minVal, k));
    s->setMaxValue(limits ? limits->max : word(m_controller.maxVal, k));
    s->setSliderValue(word(m_controller.Parametro, k));
    // The handler writes the slider's own index and value, so it follows setParameter rather than
    // the k captured here.
    QObject::connect(s, &TSlider::OnChange, page(), [c = &m_controller](TSlider *w) {
        c->SetParametro(w->Parameter(), w->SliderValue());
    });
    gate(s);
    return s;
}

TSliderExt *TPageBuilder::SliderExt(int k, const char *title, int parBool, int bit, const char *checkText,
                                    const QString &unit, int tag, int mux, std::optional<TFixedLimits> limits)
{
    auto *s = place(new TSliderExt(page()));
    s->setParameter(k);
    s->setParBool(parBool);
    s->setBitNumber(bit);
    s->setTitle(T(title));
    s->setCheckText(T(checkText));
    s->setUnitText(unit);
    s->setTag(tag);
    s->setMux(mux);
    s->setMinValue(limits ? limits->min : word(m_controller.minVal, k));
    s->setMaxValue(limits ? limits->max : word(m_controller.maxVal, k));
    s->setSliderValue(word(m_controller.Parametro, k));
    // The check box starts from the bit of a second word, Parametro[parBool]. Its handler writes
    // that bit with SetParametroBit, separately from the slider value.
    s->setExtChecked(TestBit(word(m_controller.Parametro, parBool), bit));
    QObject::connect(s, &TSlider::OnChange, page(), [c = &m_controller](TSlider *w) {
        c->SetParametro(w->Parameter(), w->SliderValue());
    });
    QObject::connect(s, &TSliderExt::OnCBChange, page(), [c = &m_controller](TSliderExt *w) {
        c->SetParametroBit(w->ParBool(), w->BitNumber(), w->ExtChecked());
    });
    gate(s);
    return s;
}

TSliderRange *TPageBuilder::Range(int parMin, int parMax, const char *title, const QString &unit, int tag,
                                  std::optional<TFixedLimits> limits)
{
    auto *r = place(new TSliderRange(page()));
    r->setParMin(parMin);
    r->setParMAx(parMax);
    r->setTitle(T(title));
    r->setUnitText(unit);
    r->setTag(tag);
    // The lower limit comes from parMin's minVal and the upper from parMax's maxVal, so both
    // thumbs share one scale.
    r->setMinValue(limits ? limits->min : word(m_controller.minVal, parMin));
    r->setMaxValue(limits ? limits->max : word(m_controller.maxVal, parMax));
    r->setSliderMaxValue(word(m_controller.Parametro, parMax));
    r->setSliderMinValue(word(m_controller.Parametro, parMin));
    QObject::connect(r, &TSliderRange::OnMinChange, page(), [c = &m_controller](TSliderRange *w) {
        c->SetParametro(w->ParMin(), w->SliderMinValue());
    });
    QObject::connect(r, &TSliderRange::OnMaxChange, page(), [c = &m_controller](TSliderRange *w) {
        c->SetParametro(w->ParMAx(), w->SliderMaxValue());
    });
    gate(r);
    return r;
}

TdropBox *TPageBuilder::DropBox(int k, const char *title, const QStringList &shownItems)
{
    auto *d = place(new TdropBox(page()));
    d->setParameter(k);
    d->setTitle(T(title));
    d->setItems(shownItems);
    d->setSelectedIndex(word(m_controller.Parametro, k));
    QObject::connect(d, &TdropBox::OnChange, page(), [c = &m_controller](TdropBox *w) {
        // A negative index means nothing is selected and is never written.
        if (w->SelectedIndex() >= 0)
            c->SetParametro(w->Parameter(), w->SelectedIndex());
    });
    gate(d);
    return d;
}

TRadioBtn *TPageBuilder::Radio(int k, const char *title, const char *text1, const char *text2, bool zeroBased)
{
    auto *r = place(new TRadioBtn(page()));
    r->setParameter(k);
    // Each widget its own group, named before its texts.
    r->setGroupName(QStringLiteral("GrpParam%1").arg(k));
    r->setTitle(T(title));
    r->setText1(T(text1));
    r->setText2(T(text2));
    // zeroBased shifts the store by one. Store 0 shows as Value 1, and choosing Value 2 writes 1.
    // A Value of 0 with offset 1 gives -1 and is not written.
    const int offset = zeroBased ? 1 : 0;
    r->setValue(word(m_controller.Parametro, k) + offset);
    QObject::connect(r, &TRadioBtn::OnChange, page(), [c = &m_controller, offset](TRadioBtn *w) {
        if (w->Value() - offset >= 0)
            c->SetParametro(w->Parameter(), w->Value() - offset);
    });
    gate(r);
    return r;
}

TCheckBoxFrame *TPageBuilder::CheckBox(int k, const char *text)
{
    auto *c = place(new TCheckBoxFrame(page()));
    c->setParameter(k);
    c->setText(T(text));
    // The whole word is taken as the box's value, and the box's value is written back unchanged.
    c->setValue(word(m_controller.Parametro, k));
    QObject::connect(c, &TCheckBoxFrame::OnChange, page(),
                     [store = &m_controller](TCheckBoxFrame *w) { store->SetParametro(w->Parameter(), w->Value()); });
    gate(c);
    return c;
}

TCheckBoxFrame *TPageBuilder::BitCheckBox(int k, int bit, const char *text)
{
    // The handler reads FBit when the box changes, not this bit. It therefore writes whichever bit
    // the last BitCheckBox or OptionCheckBox built set.
    m_screen.FBit = bit;
    auto *c = place(new TCheckBoxFrame(page()));
    c->setParameter(k);
    c->setText(T(text));
    // Only the tested bit is shown; the other bits of Parametro[k] are left as they are by
    // SetParametroBit.
    c->setValue(TestBit(word(m_controller.Parametro, k), bit) ? 1 : 0);
    // The bit of the page built last: a page holds one such box.
    QObject::connect(c, &TCheckBoxFrame::OnChange, page(),
                     [store = &m_controller, screen = &m_screen](TCheckBoxFrame *w) {
        store->SetParametroBit(w->Parameter(), screen->FBit, w->Value() == 1);
    });
    gate(c);
    return c;
}

TCheckBoxFrame *TPageBuilder::OptionCheckBox(int bit, const char *text)
{
    m_screen.FBit = bit;
    auto *c = place(new TCheckBoxFrame(page()));
    c->setParameter(kOptionParameter);
    c->setText(T(text));
    // The box is ticked only when bit indexes vr8 and that entry is exactly 1. An index outside
    // vr8 or any other value shows it unticked.
    c->setValue(bit >= 0 && bit < int(m_controller.vr8.size()) && m_controller.vr8[size_t(bit)] == 1 ? 1 : 0);
    QObject::connect(c, &TCheckBoxFrame::OnChange, page(),
                     [store = &m_controller, screen = &m_screen](TCheckBoxFrame *w) {
        // The option goes to the controller through SetImmediateOption, not through a parameter
        // word. kOptionParameter only marks the box.
        store->SetImmediateOption(screen->FBit, w->Value() == 1);
    });
    gate(c);
    return c;
}

TWeekDays *TPageBuilder::WeekDays(int k, const char *title)
{
    auto *d = place(new TWeekDays(page()));
    d->setParameter(k);
    d->setTitle(T(title));
    // The seven days are one word, so a change writes the whole word at once.
    d->setValue(word(m_controller.Parametro, k));
    QObject::connect(d, &TWeekDays::OnChange, page(),
                     [c = &m_controller](TWeekDays *w) { c->SetParametro(w->Parameter(), w->Value()); });
    gate(d);
    return d;
}

TSpacer *TPageBuilder::Spacer()
{
    // A spacer has no binding and is not gated.
    return place(new TSpacer(page()));
}
