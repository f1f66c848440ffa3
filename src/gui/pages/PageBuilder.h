#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QVBoxLayout;
class QWidget;
class TCheckBoxFrame;
class TController;
class TParameterScreen;
class TRadioBtn;
class TSlider;
class TSliderExt;
class TSliderRange;
class TSpacer;
class TWeekDays;
class TdropBox;

// Fixed limits of a slider, where a page does not take them from the controller.
struct TFixedLimits {
    int min;
    int max;
};

// Builds one page of parameter widgets: clears the previous page, sets up the
// panel and the scroll box, then stacks widgets top to bottom, each bound to
// its store index with the binding rules every page shares. Titles and texts
// are Portuguese keys (mark literals with TextoFixo), shown through Traduzir.
class TPageBuilder {
public:
    // Index that marks an immediate option, which is no parameter.
    static constexpr int kOptionParameter = 255;

    // shownTitle is shown as given: pages pass Traduzir of their title
    // (or a fixed text that is the same in every language).
    // entry names the page's tree entry, whose catalogue rows Place finds.
    TPageBuilder(TParameterScreen &screen, TController &controller, int panelHeight,
                 const QString &shownTitle, bool scrollBars, const QString &entry = {});

    QWidget *page() const;
    TParameterScreen &screen() const { return m_screen; }
    TController &controller() const { return m_controller; }

    // The catalogue's row of word k on this page, as the store's model shows
    // it, placed with its title, unit, scale, limits and items. Null when the
    // page shows no such row. Like every widget here it follows the edit lock.
    QWidget *Place(int k);
    template <typename W> W *PlaceAs(int k) { return qobject_cast<W *>(Place(k)); }

    // Sliders: value Parametro[k], limits minVal[k]..maxVal[k] unless fixed;
    // tag is the display kind, mux the display multiplier. Every widget that
    // edits the store is enabled only in edit mode: without the password the
    // pages only show the values.
    TSlider *Slider(int k, const char *title, const QString &unit = {}, int tag = 0, int mux = 1,
                    std::optional<TFixedLimits> limits = {});
    // A slider with a check box for bit `bit` of Parametro[parBool].
    TSliderExt *SliderExt(int k, const char *title, int parBool, int bit, const char *checkText,
                          const QString &unit = {}, int tag = 0, int mux = 1,
                          std::optional<TFixedLimits> limits = {});
    // Two thumbs: Parametro[parMin] and Parametro[parMax], limits
    // minVal[parMin]..maxVal[parMax] unless fixed.
    TSliderRange *Range(int parMin, int parMax, const char *title, const QString &unit = {}, int tag = 0,
                        std::optional<TFixedLimits> limits = {});
    // A list whose selected index is Parametro[k]; items are shown as given.
    TdropBox *DropBox(int k, const char *title, const QStringList &shownItems);
    // Two exclusive options: Value 1 or 2 is Parametro[k]; zero-based, 0 or 1 is.
    TRadioBtn *Radio(int k, const char *title, const char *text1, const char *text2, bool zeroBased = false);
    // Ticked is Parametro[k] = 1.
    TCheckBoxFrame *CheckBox(int k, const char *text);
    // Ticked is bit `bit` of Parametro[k]; the page's single FBit.
    TCheckBoxFrame *BitCheckBox(int k, int bit, const char *text);
    // An option that the controller takes at once (vr8[bit]); the page's single FBit.
    TCheckBoxFrame *OptionCheckBox(int bit, const char *text);
    // Seven days, a bit each, as Parametro[k].
    TWeekDays *WeekDays(int k, const char *title);
    TSpacer *Spacer();

private:
    template <typename W> W *place(W *widget);
    void gate(QWidget *widget) const;

    TParameterScreen &m_screen;
    TController &m_controller;
    QVBoxLayout *m_column;
    QString m_entry;
};
