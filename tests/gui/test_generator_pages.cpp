// The generator, mains, engine, generator size, phase supervision and
// current-transformer pages: what each shows for a controller and what it
// does to the store.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderRange.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>

#include <memory>

namespace {

// Fixture that builds one TParameterScreen on the fixture's controller, with model TesselA and the
// generator pages registered; each test writes store fields and then calls open, which builds the
// entry's page again from them.
class GeneratorPages : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        // Keys 1 to 140 all get the range 0 to 1000 before any page is built, so the values the
        // tests store fall inside every widget's limits.
        for (int k = 1; k <= 140; ++k) {
            controller->minVal[size_t(k)] = 0;
            controller->maxVal[size_t(k)] = 1000;
        }
        controller->identity.contrModel = QStringLiteral("TesselA");
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        screen->resize(900, 700);
        screen->show();
        RegisterGeneratorPages(*screen, *controller);
    }
    void TearDown() override
    {
        // The screen was built on *controller, so it is destroyed before the fixture's own
        // TearDown runs.
        screen.reset();
        ControllerFixture::TearDown();
    }

    void open(const QString &entry)
    {
        screen->OpenEntry(entry);
        // Pump lets the event loop finish building and laying out the page before a test reads
        // titles, heights or the store.
        Pump(20);
    }
    // The page's widgets in their order, by title.
    QStringList titles() const
    {
        QStringList out;
        // With no page open the scroll area is null and the list is empty.
        if (!screen->scroll)
            return out;
        // Only direct children of the scroll content are listed, in child order; a frame without a
        // title adds an empty string, which is why the expected lists hold "".
        for (auto *f : screen->scroll->widget()->findChildren<TParamFrame *>(Qt::FindDirectChildrenOnly))
            out << f->Title();
        return out;
    }
    // Returns the first widget of type W under the scroll content bound to key k, or null; unlike
    // titles it expects a page to be open.
    template <typename W> W *widget(int k) const
    {
        for (auto *w : screen->scroll->widget()->findChildren<W *>())
            if (w->Parameter() == k)
                return w;
        return nullptr;
    }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
};

TEST_F(GeneratorPages, GeneratorPageFollowsTheControllersHardware)
{
    SetCurrentLanguage(lgPortuguese);
    // These eight titles lead the generator page in both cases; the untitled option box is the
    // second entry.
    const QStringList always = {"Potência Nominal", "", "Tempo Supervisão de Falhas", "Faixa de Tensão",
                                "Alarme SubTensão", "Ação SubTensão", "Alarme Sobretensão", "Ação Sobretensão"};
    struct Case {
        bool black;
        quint16 hold17, hold18;
        QStringList middle; // between the voltage and the load groups
    };
    const Case cases[] = {
        {false, 0, 0, {"Faixa de Frequência", "Alarme SubFrequência", "Ação SubFrequência",
                       "Alarme SobreFrequência", "Ação SobreFrequência", "Tempo Liga CGR"}},
        {true, 0x0008, 0x8000, {"Frequência Nominal", "Faixa de Frequência", "Alarme SubFrequência",
                                "Ação SubFrequência", "Alarme SobreFrequência", "Ação SobreFrequência",
                                "Tipo de Chave de Grupo", "Tempo Liga CGR", "Confirmação de CGR Ligada"}},
    };
    // The same screen is reused: the second case's three extra titles (Frequência Nominal, Tipo de
    // Chave de Grupo, Confirmação de CGR Ligada) come from blackModel with bits 0x0008 of Hold[17]
    // and 0x8000 of Hold[18], giving 8 + 9 + 3 = 20 titles against 17.
    for (const Case &c : cases) {
        controller->identity.blackModel = c.black;
        controller->Hold[17] = c.hold17;
        controller->Hold[18] = c.hold18;
        open(QStringLiteral("gerador"));
        QStringList expected = always + c.middle;
        expected << "Carga Máxima" << "Alarme SobreCarga" << "Ação SobreCarga";
        // The option box has no title of its own: its text says what it is.
        // Portuguese shows the table's own spelling of a key.
        EXPECT_EQ(titles(), expected);
        EXPECT_GE(screen->LayParam->height(), 460); // more when its widgets need it
        EXPECT_EQ(screen->FBit, 9);
    }
    // The language is global, so it is set back to English for the tests that follow.
    SetCurrentLanguage(lgEnglish);
}

TEST_F(GeneratorPages, SmallGeneratorsCapNominalPowerAndShowLoadUnscaled)
{
    struct Case {
        int size, power;
        int stored, max;
        QString text;
    };
    // Size 1 caps power at 40, so a stored 55 becomes 40 while 30 is kept; size 2 allows up to
    // 1000 and shows 5 kVA per step, so 55 reads 275 kVA.
    const Case cases[] = {
        {1, 55, 40, 40, QStringLiteral("40 kVA")},
        {1, 30, 30, 40, QStringLiteral("30 kVA")},
        {2, 55, 55, 1000, QStringLiteral("275 kVA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        controller->Parametro[90] = quint16(c.size);
        controller->Parametro[87] = quint16(c.power);
        controller->Parametro[26] = 150;
        open(QStringLiteral("gerador"));
        // Opening the page writes the capped value back into key 87, not only into the slider.
        EXPECT_EQ(controller->Parametro[87], c.stored);
        auto *power = widget<TSlider>(87);
        ASSERT_NE(power, nullptr);
        EXPECT_EQ(power->MaxValue(), c.max);
        EXPECT_EQ(power->valueText(), c.text);
        auto *load = widget<TSlider>(26);
        // Over the small generator's 100 A cap the stored current stays as it is.
        EXPECT_EQ(controller->Parametro[26], 150);
        // The stored load current of 150 reads 100 A on size 1 because of the cap, and 750 A on
        // size 2 (150 × 5), while key 26 itself keeps 150.
        EXPECT_EQ(load->valueText(), c.size == 1 ? QStringLiteral("100 A") : QStringLiteral("750 A"));
    }
}

TEST_F(GeneratorPages, MainsPageAndItsOptionalLists)
{
    SetCurrentLanguage(lgPortuguese);
    // Bit 0x0002 of Hold[17] gives the seven mains titles below; setting 0x8000 in Hold[18] later
    // makes key 7's list offer two entries.
    controller->Hold[17] = 0x0002;
    controller->Hold[18] = 0;
    open(QStringLiteral("rede"));
    EXPECT_EQ(titles(), (QStringList{"Faixa de Tensão", "", "Alarme SubTensão", "Alarme Sobretensão",
                                     "Tempo Liga CRD", "Confirmação de CRD Ligada",
                                     "Tempo de Transição Gerador-Rede"}));
    EXPECT_EQ(screen->FBit, 8);
    EXPECT_EQ(widget<TdropBox>(6)->count(), 3);
    controller->Hold[18] = 0x8000;
    open(QStringLiteral("rede"));
    EXPECT_EQ(widget<TdropBox>(7)->count(), 2);
    EXPECT_GE(screen->LayParam->height(), 400); // more when its widgets need it
    SetCurrentLanguage(lgEnglish);
}

TEST_F(GeneratorPages, EngineTypesAreTheControllersNames)
{
    for (size_t i = 0; i < controller->StringMot.size(); ++i)
        controller->StringMot[i] = QStringLiteral("Motor %1").arg(i);
    struct Case {
        quint16 hold15;
        int offered;
    };
    // Hold[15] of 3 offers 4 engines and 0 offers 1, so the count is Hold[15] + 1; 60000 stops at
    // 51 entries.
    for (const Case &c : {Case{3, 4}, Case{0, 1}, Case{60000, 51}}) {
        controller->Hold[15] = c.hold15;
        controller->Parametro[29] = 2;
        open(QStringLiteral("TreeMotor"));
        auto *engines = widget<TdropBox>(29);
        ASSERT_NE(engines, nullptr);
        EXPECT_EQ(engines->count(), c.offered) << c.hold15;
        // Entry 0 is StringMot's own text, untranslated.
        EXPECT_EQ(engines->findChild<QComboBox *>()->itemText(0), QStringLiteral("Motor 0"));
    }
    // These three checks read the page opened by the last case.
    EXPECT_EQ(widget<TdropBox>(34)->count(), 4);
    EXPECT_EQ(widget<TSlider>(31)->Tag(), 0);
    EXPECT_EQ(widget<TSlider>(61)->Tag(), 3);
}

TEST_F(GeneratorPages, GeneratorSizeKeepsTheSizeDependentValuesInLine)
{
    // A size of 0 is neither option; opening the page stores 2, the larger size.
    controller->Parametro[90] = 0;
    controller->Parametro[87] = 300;
    controller->Parametro[25] = 200;
    controller->Parametro[26] = 200;
    open(QStringLiteral("porte"));
    // Neither size is the larger one.
    EXPECT_EQ(controller->Parametro[90], 2);
    EXPECT_EQ(screen->LayParam->height(), 112);
    const auto pick = [&](int option) {
        widget<TRadioBtn>(90)->findChildren<QRadioButton *>().at(option)->click();
        Pump(20); // the page is built again from the event loop
    };

    pick(0); // up to 40 kVA
    // Picking the small size writes 24 into key 87, 12 into key 25 and 70 into key 26.
    EXPECT_EQ(controller->Parametro[90], 1);
    EXPECT_EQ(controller->Parametro[87], 24);
    EXPECT_EQ(controller->Parametro[25], 12);
    EXPECT_EQ(controller->Parametro[26], 70);
    EXPECT_EQ(widget<TRadioBtn>(90)->Value(), 1);

    pick(1); // over 40 kVA
    // Going back to the larger size leaves keys 87 and 26 at their small-size values while key 25
    // reads 200 again.
    EXPECT_EQ(controller->Parametro[90], 2);
    EXPECT_EQ(controller->Parametro[87], 24);
    EXPECT_EQ(controller->Parametro[25], 200);
    EXPECT_EQ(controller->Parametro[26], 70);
    // One radio widget on the whole screen shows the rebuilt page has replaced the old one rather
    // than being added to it.
    EXPECT_EQ(screen->findChildren<TRadioBtn *>().size(), 1);
}

TEST_F(GeneratorPages, CurrentTransformerPagesPerEntryAndModel)
{
    controller->Parametro[25] = 100;
    controller->Parametro[96] = 40;
    controller->Parametro[97] = 60;
    controller->Parametro[90] = 2;
    struct Case {
        const char *entry;
        int k;
        const char *shown;
    };
    // Each ratio is shown as five times the stored value over 5A: 100 reads 500/5A, 40 reads
    // 200/5A and 60 reads 300/5A.
    for (const Case &c : {Case{"tcCarga", 25, "500/5A"}, Case{"TcRede", 96, "200/5A"}, Case{"tcGerador", 97, "300/5A"}}) {
        for (const char *model : {"TesselA", "TesselC"}) {
            SCOPED_TRACE(std::string(c.entry) + " " + model);
            controller->identity.contrModel = QLatin1String(model);
            open(QLatin1String(c.entry));
            // Only TesselC adds the check-box frame on key 255, which brings a second title and a
            // taller page.
            const bool ats = QLatin1String(model) == QLatin1String("TesselC");
            auto *ratio = widget<TSlider>(c.k);
            ASSERT_NE(ratio, nullptr);
            EXPECT_EQ(ratio->valueText(), QLatin1String(c.shown));
            EXPECT_GE(screen->LayParam->height(), ats ? 168 : 124); // more when its widgets need it
            EXPECT_EQ(widget<TCheckBoxFrame>(255) != nullptr, ats);
            EXPECT_EQ(titles().size(), ats ? 2 : 1);
        }
    }
    // A small generator's ratio goes up to 20 (100/5A).
    controller->Parametro[90] = 1;
    open(QStringLiteral("tcCarga"));
    EXPECT_EQ(widget<TSlider>(25)->MaxValue(), 20);
}

TEST_F(GeneratorPages, PhaseSupervisionIsSingleOrThreePhase)
{
    controller->Parametro[24] = 1;
    open(QStringLiteral("TreeSupervAC"));
    auto *ac = widget<TdropBox>(24);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->count(), 2);
    EXPECT_EQ(ac->SelectedIndex(), 1);
    // Key 24 offers two choices, and its stored 1 selects the second one.
    EXPECT_EQ(screen->LayParam->height(), 118);
}

} // namespace
