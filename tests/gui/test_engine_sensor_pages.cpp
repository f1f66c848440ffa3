// The engine sensor pages: water temperature, water level, oil pressure, fuel
// level and engine speed, with what changes on CorvelF, and the three stop
// flags of parameter 134 that share one store word across three pages.
#include "PageTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/Identification.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderExt.h"
#include "widgets/Spacer.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>

#include <memory>

namespace {

// Screen fixture that holds only the engine sensor pages. Each test picks a model with useModel
// before it opens any page.
class EngineSensorPages : public PageScreenFixture {
protected:
    void registerPages(TParameterScreen &s, TController &c) override { RegisterEngineSensorPages(s, c); }

    // The model as an identification block read from a parameter file
    // names it (pages need no link), then a store whose slider limits are
    // 0..300+k, so that a page giving fixed limits would show.
    void useModel(quint16 code)
    {
        // Writing the model and variant into the identification block, then calling IdentifyModel,
        // is how the model is chosen; the assert checks that the controller now names the expected
        // model.
        controller->Hold[hold::kModel] = code;
        controller->Hold[hold::kVariant] = 100;
        controller->IdentifyModel();
        ASSERT_EQ(controller->contrModel(), code == mcCorvelF ? QStringLiteral("CorvelF") : QStringLiteral("TesselA"));
        // Parameters 1..140 are zeroed, with limits 0..300+k, for example 0..365 for parameter 65.
        // Each slider's limits therefore show which parameter's store they came from.
        for (int k = 1; k <= 140; ++k) {
            controller->Parametro[size_t(k)] = 0;
            controller->minVal[size_t(k)] = 0;
            controller->maxVal[size_t(k)] = quint16(300 + k);
        }
    }

    // The slider of parameter k on the page on screen.
    TSlider *slider(int k) const
    {
        // Returns the first slider in the column that edits parameter k, or nullptr if the page
        // has none.
        for (QWidget *w : column())
            if (auto *s = qobject_cast<TSlider *>(w); s && s->Parameter() == k)
                return s;
        return nullptr;
    }

};

// One line per widget: kind, parameter, texts, unit, display code, Mux,
// limits, and for radios the option the store selects.
QString Describe(QWidget *w)
{
    // The limits are printed as "min..max", matching the "0..300+k" that the helpers below expect.
    const auto limits = [](const TSliderFrame *s) { return QStringLiteral("%1..%2").arg(s->MinValue()).arg(s->MaxValue()); };
    // A TSliderExt is tested before a TSlider, so an extended slider is described with its check
    // box bit.
    if (auto *e = qobject_cast<TSliderExt *>(w))
        return QStringLiteral("ext %1 %2 [%3] tag%4 x%5 %6 | bit %7 of %8: %9")
            .arg(e->Parameter())
            .arg(e->Title(), e->UnitText())
            .arg(e->Tag())
            .arg(e->Mux())
            .arg(limits(e))
            .arg(e->BitNumber())
            .arg(e->ParBool())
            .arg(e->CheckText());
    if (auto *s = qobject_cast<TSlider *>(w))
        return QStringLiteral("slider %1 %2 [%3] tag%4 x%5 %6")
            .arg(s->Parameter())
            .arg(s->Title(), s->UnitText())
            .arg(s->Tag())
            .arg(s->Mux())
            .arg(limits(s));
    if (auto *r = qobject_cast<TRadioBtn *>(w)) {
        // A radio value of 1 names option 1 and 2 names option 2; anything else prints "none".
        const QString selected = r->Value() == 1 ? r->Text1() : r->Value() == 2 ? r->Text2() : QStringLiteral("none");
        return QStringLiteral("radio %1 %2: %3 / %4 (%5) %6")
            .arg(r->Parameter())
            .arg(r->Title(), r->Text1(), r->Text2(), selected, r->GroupName());
    }
    if (auto *d = qobject_cast<TdropBox *>(w))
        return QStringLiteral("drop %1 %2: %3").arg(d->Parameter()).arg(d->Title(), d->Items().join(u" / "));
    if (auto *c = qobject_cast<TCheckBoxFrame *>(w))
        return QStringLiteral("check %1 %2").arg(c->Parameter()).arg(c->Text());
    if (qobject_cast<TSpacer *>(w))
        return QStringLiteral("spacer");
    // Any other widget kind prints its class name, so an unexpected widget shows up in a failed
    // comparison.
    return QStringLiteral("? ") + QString::fromLatin1(w->metaObject()->className());
}

// Expected lines, in the words of Describe; the limits are the fixture's.
QString Slider(int k, const char *title, const char *unit, int tag, int mux = 1)
{
    // For example, Slider(65, "Temperatura Máxima", "°C", 0) gives "slider 65 <translated title>
    // [°C] tag0 x1 0..365". The unit is used as given and is not translated.
    return QStringLiteral("slider %1 %2 [%3] tag%4 x%5 0..%6")
        .arg(k)
        .arg(T(title), QString::fromUtf8(unit))
        .arg(tag)
        .arg(mux)
        .arg(300 + k);
}
QString Ext(int k, const char *title, const char *unit, int tag, int bit, int parBool, const char *check)
{
    // An extended slider is always expected with Mux 1. The bit and the flag parameter name the
    // check box beside it.
    return QStringLiteral("ext %1 %2 [%3] tag%4 x1 0..%5 | bit %6 of %7: %8")
        .arg(k)
        .arg(T(title), QString::fromUtf8(unit))
        .arg(tag)
        .arg(300 + k)
        .arg(bit)
        .arg(parBool)
        .arg(T(check));
}
// `selected` is the option a store value of 1 shows.
QString Radio(int k, const char *title, const char *text1, const char *text2, const char *selected)
{
    // The expected group name is "GrpParam" followed by the parameter number.
    return QStringLiteral("radio %1 %2: %3 / %4 (%5) GrpParam%1").arg(k).arg(T(title), T(text1), T(text2), T(selected));
}
QString Drop(int k, const char *title, const char *item1, const char *item2)
{
    return QStringLiteral("drop %1 %2: %3 / %4").arg(k).arg(T(title), T(item1), T(item2));
}
QString Check(int k, const char *text)
{
    return QStringLiteral("check %1 %2").arg(k).arg(T(text));
}
const QString kSpacer = QStringLiteral("spacer");

TEST_F(EngineSensorPages, EachPageHoldsItsWidgetsInOrderForEachModel)
{
    struct Case {
        const char *entry;
        quint16 model;
        QString title;
        int height;
        bool scrollBars;
        QStringList widgets;
    };
    // The heights are those of the parameter panel. Rpm is the only page with scroll bars. CorvelF
    // drops the pre-heater check box and the two stop actions, and it names its own sensor option
    // and its own critical fuel stop.
    const Case cases[] = {
        {"treeTemp", mcTesselA, T("Temperatura da Água"), 406, false,
         {Ext(63, "Temperatura do Pré-Aquecedor", "°C", 0, 0, 64, "Permitir carga com motor frio"),
          Slider(65, "Temperatura Máxima", "°C", 0), Slider(66, "Alarme Alta Temperatura", "", 3),
          Radio(67, "Ação Alta Temperatura", "Resfriar e Parar", "Parar Imediatamente", "Resfriar e Parar"),
          Check(134, "Parar por \"Erro no Sensor de Temperatura\"")}},
        {"treeTemp", mcCorvelF, T("Temperatura da Água"), 318, false,
         {Slider(63, "Temperatura do Pré-Aquecedor", "°C", 0), Slider(65, "Temperatura Máxima", "°C", 0),
          Slider(66, "Alarme Alta Temperatura", "", 3), Check(134, "Parar por \"Erro no Sensor de Temperatura\"")}},
        {"TreeWaterLevel", mcTesselA, T("Nível de Água"), 112, false,
         {Radio(54, "Ação Baixo Nível de Água", "Resfriar e parar", "Parar imediatamente", "Resfriar e parar")}},
        {"TreeWaterLevel", mcCorvelF, T("Nível de Água"), 112, false,
         {Radio(54, "Ação Baixo Nível de Água", "Resfriar e parar", "Parar imediatamente", "Resfriar e parar")}},
        {"treePress", mcTesselA, T("Pressão do Óleo"), 306, false,
         {Slider(69, "Pressão do Óleo Mínima", " bar", 1), Slider(70, "Alarme Baixa Pressão do Óleo", "", 3),
          Radio(71, "Ação Baixa Pressão do Óleo", "Resfriar e Parar", "Parar Imediatamente", "Resfriar e Parar"),
          Check(134, "Parar por \"Erro no sensor de Pressão de Óleo\"")}},
        {"treePress", mcCorvelF, T("Pressão do Óleo"), 244, false,
         {Slider(69, "Pressão do Óleo Mínima", " bar", 1), Slider(70, "Alarme Baixa Pressão do Óleo", "", 3),
          Check(134, "Parar por \"Erro no sensor de Pressão de Óleo\"")}},
        {"treeLevel", mcTesselA, T("Nível de Combustível"), 470, false,
         {Slider(74, "Nível de Combustível Baixo", "%", 0, 5),
          Radio(75, "Ação Nível Baixo", "Aviso", "Transferir Combustível", "Aviso"), kSpacer,
          Slider(76, "Nível de Combustível Crítico", "%", 0, 5),
          Radio(77, "Ação Nível Crítico", "Nenhuma Ação", "Resfriar e Parar", "Resfriar e Parar"), kSpacer,
          Slider(73, "Tanque Cheio (Parar a transferência de combustível)", "%", 0, 5),
          Check(78, "Permitir sensor de nível de combustível J1939")}},
        {"treeLevel", mcCorvelF, T("Nível de Combustível"), 470, false,
         {Slider(74, "Nível de Combustível Baixo", "%", 0, 5),
          Radio(75, "Ação Nível Baixo", "Aviso", "Transferir Combustível", "Aviso"), kSpacer,
          Slider(76, "Nível de Combustível Crítico", "%", 0, 5),
          Radio(77, "Ação Nível Crítico", "Nenhuma Ação", "Parar Imediatamente", "Parar Imediatamente"), kSpacer,
          Slider(73, "Tanque Cheio (Parar a transferência de combustível)", "%", 0, 5),
          Check(78, "Permitir sensor de nível de combustível J1939")}},
        {"TreeRpm", mcTesselA, QStringLiteral("Rpm"), 337, true,
         {Drop(79, "Sensor de Velocidade", "Frequência do Gerador", "Pickup Magnético"),
          Slider(80, "Número de Dentes na Cremalheira", "", 0), Slider(81, "Velocidade Máxima", " Rpm", 0, 5),
          Slider(82, "Velocidade de corte do Arranque", " Rpm", 0, 5),
          Check(134, "Parar por \"Perda de Sinal do PickUp\"")}},
        {"TreeRpm", mcCorvelF, QStringLiteral("Rpm"), 337, true,
         {Drop(79, "Sensor de Velocidade", "Desativado", "Pickup Magnético"),
          Slider(80, "Número de Dentes na Cremalheira", "", 0), Slider(81, "Velocidade Máxima", " Rpm", 0, 5),
          Slider(82, "Velocidade de corte do Arranque", " Rpm", 0, 5),
          Check(134, "Parar por \"Perda de Sinal do PickUp\"")}},
    };
    // Each case starts from a page of another model, so that nothing of the
    // previous build may linger.
    quint16 current = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(QLatin1String(c.entry)).arg(c.model).toStdString());
        if (c.model != current) {
            useModel(c.model);
            current = c.model;
        }
        // The radios are set to 1 before each page is built, so the option that each expected line
        // names is known.
        for (int k : {54, 67, 71, 75, 77})
            controller->Parametro[size_t(k)] = 1;
        // Rpm is opened before each entry, so every page, Rpm included, replaces one that is
        // already built.
        screen->OpenEntry(QStringLiteral("TreeRpm"));
        screen->OpenEntry(QString::fromLatin1(c.entry));
        EXPECT_EQ(screen->Titulo->text(), c.title);
        EXPECT_EQ(screen->LayParam->height(), c.height);
        // The panel margin is 180 with scroll bars and 200 without.
        EXPECT_EQ(screen->PanelMargin(), c.scrollBars ? 180 : 200);
        EXPECT_EQ(screen->scroll->verticalScrollBarPolicy(),
                  c.scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        QStringList shown;
        for (QWidget *w : column())
            shown << Describe(w);
        EXPECT_EQ(shown, c.widgets);
    }
}

// Parametro[134] = 5: bits 0 (pickup) and 2 (temperature sensor) set. Each
// page's box shows and changes only its own bit.
TEST_F(EngineSensorPages, EachStopFlagBoxChangesOnlyItsOwnBit)
{
    useModel(mcTesselA);
    struct Case {
        const char *entry;
        int bit;
        bool ticked;
        quint16 afterClick;
    };
    // Store 5 is 0b101. Clicking the Rpm box clears bit 0, giving 4. Clicking the temperature box
    // clears bit 2, giving 1. Clicking the pressure box sets bit 1, giving 7.
    const Case cases[] = {
        {"TreeRpm", 0, true, 4},
        {"treeTemp", 2, true, 1},
        {"treePress", 1, false, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        controller->Parametro[134] = 5;
        // Another page's box built last must not decide the bit.
        for (const char *other : {"TreeRpm", "treeTemp", "treePress"})
            if (qstrcmp(other, c.entry) != 0)
                screen->OpenEntry(QString::fromLatin1(other));
        screen->OpenEntry(QString::fromLatin1(c.entry));
        // FBit must be the bit of the page opened last.
        EXPECT_EQ(screen->FBit, c.bit);
        TCheckBoxFrame *box = only<TCheckBoxFrame>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Value(), c.ticked ? 1 : 0);
        box->checkBox()->click();
        EXPECT_EQ(controller->Parametro[134], c.afterClick);
    }
}

// The pre-heater box is bit 0 of parameter 64; the slider beside it is 63.
TEST_F(EngineSensorPages, PreHeaterBoxChangesBitZeroOfItsFlagWordOnly)
{
    useModel(mcTesselA);
    struct Case {
        quint16 flags;
        bool ticked;
        quint16 afterClick;
    };
    // Each click flips bit 0 only: 1 becomes 0, 0b110 becomes 0b111, and 0b101 becomes 0b100.
    const Case cases[] = {{1, true, 0}, {0b110, false, 0b111}, {0b101, true, 0b100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        controller->Parametro[63] = 40;
        controller->Parametro[64] = c.flags;
        screen->OpenEntry(QStringLiteral("treeTemp"));
        auto *ext = only<TSliderExt>();
        ASSERT_NE(ext, nullptr);
        EXPECT_EQ(ext->ExtChecked(), c.ticked);
        EXPECT_EQ(ext->checkBox()->isChecked(), c.ticked);
        // The whole store is copied and only word 64 is changed in the copy. Comparing all of it
        // then catches a change to any other parameter.
        auto before = controller->Parametro;
        ext->checkBox()->click();
        before[64] = c.afterClick;
        EXPECT_EQ(controller->Parametro, before);
        EXPECT_EQ(controller->Parametro[63], 40);
    }
}

// Levels are kept in 5 % steps: 12 is 60 %, and showing it stores nothing.
TEST_F(EngineSensorPages, FuelLevelsShowFiveTimesTheStoredSteps)
{
    useModel(mcTesselA);
    for (int k : {73, 74, 76})
        controller->Parametro[size_t(k)] = 12;
    // The store is copied before the page opens, so the final comparison catches any write that
    // displaying the levels makes.
    const auto before = controller->Parametro;
    screen->OpenEntry(QStringLiteral("treeLevel"));
    for (int k : {74, 76, 73}) {
        SCOPED_TRACE(k);
        TSlider *s = slider(k);
        ASSERT_NE(s, nullptr);
        // The slider keeps the stored step count, 12, and only its text is scaled: 12 * 5 = 60 %.
        EXPECT_EQ(s->SliderValue(), 12);
        EXPECT_EQ(s->valueText(), QStringLiteral("60%"));
    }
    EXPECT_EQ(controller->Parametro, before);
}

// Action on critical fuel is zero-based: 1 is the stop, whose kind differs
// by model; the first option stores 0.
TEST_F(EngineSensorPages, CriticalFuelStopNamesTheModelsOwnStop)
{
    struct Case {
        quint16 model;
        const char *stop;
    };
    const Case cases[] = {{mcTesselA, "Resfriar e Parar"}, {mcCorvelF, "Parar Imediatamente"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        useModel(c.model);
        controller->Parametro[77] = 1;
        screen->OpenEntry(QStringLiteral("treeLevel"));
        TRadioBtn *action = nullptr;
        // The column is searched for the radio of parameter 77 by parameter number.
        for (QWidget *w : column())
            if (auto *r = qobject_cast<TRadioBtn *>(w); r && r->Parameter() == 77)
                action = r;
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->option1()->isChecked());
        EXPECT_TRUE(action->option2()->isChecked());
        EXPECT_EQ(action->option2()->text(), T(c.stop));
        // Picking the first option stores 0, so the option index minus one is what the store
        // receives.
        action->option1()->click();
        EXPECT_EQ(controller->Parametro[77], 0);
    }
}

// Oil pressure is kept in tenths of a bar, shown with the user's decimal separator.
TEST_F(EngineSensorPages, OilPressureShowsTenthsOfABar)
{
    useModel(mcTesselA);
    controller->Parametro[69] = 35;
    // The default locale is saved, then restored after the loop.
    const QLocale saved;
    struct Case {
        QLocale locale;
        const char *shown;
    };
    const Case cases[] = {{QLocale::c(), "3.5 bar"}, {QLocale(QLocale::Portuguese, QLocale::Brazil), "3,5 bar"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        QLocale::setDefault(c.locale);
        // The page is reopened under each locale, so its text is built with that locale's decimal
        // separator: 35 tenths is "3.5 bar" in C and "3,5 bar" in Brazilian Portuguese.
        screen->OpenEntry(QStringLiteral("treePress"));
        TSlider *s = slider(69);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->valueText(), QString::fromUtf8(c.shown));
    }
    QLocale::setDefault(saved);
    // Showing the value in either locale leaves the stored 35 unchanged.
    EXPECT_EQ(controller->Parametro[69], 35);
}

} // namespace
