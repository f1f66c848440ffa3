#pragma once

#include "catalogue/ValueFormat.h"
#include "registers/ParameterFile.h"

#include <QList>
#include <QString>
#include <QStringList>

class TController;

// Every parameter the pages edit, described once: the tree entry it is on,
// its title (the Portuguese text, translated at use), the kind of widget,
// unit, scaling, limits and list items, and the controllers that show it.
// The pages build from these rows; the command line's compare and the
// configuration sheet read them to say what a stored value means.
namespace catalogue {

enum class TWidgetKind {
    Slider,    // one value
    SliderExt, // one value and a check box on bit `bit` of `partner`
    Range,     // low end at `index`, high end at `partner`
    List,      // the value is the index of an item
    Radio,     // two options: 1 or 2 (0 or 1 when zero-based)
    Check,     // ticked is 1
    BitCheck,  // ticked is bit `bit` set
    WeekDays,  // a bit per day, Sunday first
};

// Where a list's items come from: the row's own texts, or the names the
// controller sends (shown as received).
enum class TItemSource { Fixed, EngineNames, InputNames, OutputNames };

// When a row is on its page. Model and variant rules, and the two value
// rules that change a widget's scale (generator size, use of analog input 4).
enum class TShownWhen {
    Always,
    CorvelF,
    NotCorvelF,
    DarkDisplay,
    LightDisplay,
    SwitchTypeSelectable, // identification element 18, bit 15
    MainsConfirmation,    // element 17, bit 1
    GeneratorConfirmation, // element 17, bit 3
    SmallGenerator,       // parameter 90 = 1
    LargeGenerator,
    Input4Temperature, // parameter 135 = 1
    Input4Pressure,    // 2
    Input4Level,       // 3
};

// A limit that is the controller's own (minVal / maxVal of the word).
inline constexpr int kFromController = -1;

struct TRow {
    int index = 0;     // store word (Parametro)
    QString entry;     // tree entry of the page
    const char *title = ""; // Portuguese key
    QString titleSuffix;    // shown after the title ("1" of "Saída Auxiliar 1")
    TWidgetKind kind = TWidgetKind::Slider;
    QString unit;      // as the widget is given it
    TDisplayKind scale = TDisplayKind::Whole;
    int mux = 1;       // shown value = stored value times mux
    int minLimit = kFromController;
    int maxLimit = kFromController;
    QList<const char *> items; // Portuguese keys: list items, radio texts, day names
    TItemSource itemSource = TItemSource::Fixed;
    int partner = 0;   // Range: the high end; SliderExt: the check box's word
    int bit = 0;       // SliderExt, BitCheck
    const char *checkText = ""; // SliderExt
    bool zeroBased = false;     // Radio
    TShownWhen when = TShownWhen::Always;
};

// A parameter set as the catalogue reads it: a file's content or the
// store's, and the model name the pages go by.
struct TSet {
    TParameterFileData data;
    QString model; // "TesselA" ... "CorvelF"; empty for an unknown code
    bool dark = false; // the dark-display variant
};
// The set of a file: the model comes from its identification.
TSet SetOf(const TParameterFileData &data);

// The store's set: the model is the one the identification gave.
TSet SetOf(const TController &controller);

// Every row, in tree order and, within a page, top to bottom.
const QList<TRow> &Rows();
// Rows that hold store word k (as index or partner), whatever the model.
QList<const TRow *> RowsOf(int k);
// The first row holding word k that the set shows, or null.
const TRow *RowOf(int k, const TSet &set);
// The row of word k on the entry's page that the set shows, or null.
const TRow *RowOn(const QString &entry, int k, const TSet &set);

bool IsShown(const TRow &row, const TSet &set);
// The store words a row holds (one, or two for ranges and sliders with a box).
QList<int> WordsOf(const TRow &row);
// Whether the two sets differ in what the row shows (only its bit for a bit box).
bool Differs(const TRow &row, const TSet &a, const TSet &b);

// The title as the page shows it, in the current language.
QString Title(const TRow &row);
// The items as the page lists them.
QStringList Items(const TRow &row, const TSet &set);
// The limits the widget is given.
int MinLimit(const TRow &row, const TSet &set);
int MaxLimit(const TRow &row, const TSet &set);

// The value text of a slider as its widget writes it: times mux, in the
// scale, unit appended where the scale shows one.
QString SliderText(qint64 stored, const QString &unit, TDisplayKind scale, int mux = 1);
// One end of a range as its widget writes it ("190 V").
QString RangeText(qint64 stored, const QString &unit, TDisplayKind scale);
// What the page shows for the row, as one line of text: the value with its
// unit, the list item, the ticked option, "Sim"/"Não" for boxes, the days.
// A value outside a list shows its number.
QString FormatValue(const TRow &row, const TSet &set);

// ---- the tree --------------------------------------------------------------

struct TTreeEntry {
    QString name;   // component name
    QString parent; // empty for a root
    const char *title; // Portuguese key; null: the name, the same in every language
    QString suffix;
};
// The parameter screen's tree, parents before children, in screen order.
const QList<TTreeEntry> &Tree();
const TTreeEntry *FindEntry(const QString &name);
// "Motor › Funcionamento": the entry's title under its group's, translated.
QString EntryPath(const QString &name);
// Whether the tree shows the entry (and its groups) for the set's controller.
bool EntryShown(const QString &name, const TSet &set);

} // namespace catalogue
