// The auxiliary input, auxiliary output, analog input 4 and remote command
// pages: what each shows from the store and the names received, and what
// the user's choices store.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "curves/CurvePages.h"
#include "curves/Curves.h"
#include "i18n/Translation.h"
#include "pages/InputOutputPages.h"
#include "pages/Pages.h"
#include "pages/ParameterScreen.h"
#include "registers/InputSelection.h"
#include "widgets/DropBox.h"
#include "widgets/NeoSlider.h"
#include "widgets/Slider.h"
#include "widgets/ValueEdit.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace {

// Fixture that builds the full parameter screen in Portuguese and keeps a pointer to the input and
// output panel found in the static page registered as TabEaux; tests drive that panel's widgets
// directly and read the store through par.
class InputOutputPages : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        SetCurrentLanguage(lgPortuguese);
        // Every key from 1 to 140 gets the range 0 to 1000; tests needing another limit, such as a
        // delay of up to 7200 s, set it themselves before opening a page.
        for (int k = 1; k <= 140; ++k) {
            controller->minVal[size_t(k)] = 0;
            controller->maxVal[size_t(k)] = 1000;
        }
        controller->identity.contrModel = QStringLiteral("TesselA");
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        screen->resize(1000, 760);
        screen->show();
        RegisterParameterPages(*screen, *controller);
        pages = screen->staticPages.value(QStringLiteral("TabEaux"))->findChild<TInputOutputPages *>();
        ASSERT_NE(pages, nullptr);
    }
    void TearDown() override
    {
        screen.reset();
        // The language is restored before the fixture's own teardown, so later tests start in
        // English.
        SetCurrentLanguage(lgEnglish);
        ControllerFixture::TearDown();
    }

    // Input-function names as the controller sends them: count names, the
    // identification announcing count - 1.
    void inputNames(int count)
    {
        // inputNames(8) gives slots 0 to 7 the names Função 0 to Função 7, empties the rest and
        // stores 7 in Hold[13]; the selection is initialised only after names and count are in
        // place.
        for (int i = 0; i < inputs::kNames; ++i)
            controller->StringEA[size_t(i)] = i < count ? QStringLiteral("Função %1").arg(i) : QString();
        controller->Hold[13] = quint16(count - 1);
        controller->InicializarSelecao();
    }
    void open(const QString &entry)
    {
        screen->OpenEntry(entry);
        Pump(20);
    }
    QStringList items(QComboBox *box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // The user picks an entry of a list, as a click on it does.
    static void choose(QComboBox *box, int index)
    {
        // QComboBox emits activated only on a user's pick, not on setCurrentIndex, so it is
        // emitted here to reach the code that stores the choice.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Returns a reference, so the same call both sets a key before a page opens and reads what the
    // page stored.
    quint16 &par(int k) { return controller->Parametro[size_t(k)]; }
    TdropBox *dropBox() const
    {
        // The first drop box on the open page, or null when the screen has no scroll area.
        return screen->scroll ? screen->scroll->widget()->findChild<TdropBox *>() : nullptr;
    }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TInputOutputPages *pages = nullptr;
};

TEST_F(InputOutputPages, AnInputsFunctionIsNotOfferedToTheOthers)
{
    inputNames(8);
    par(36) = 5; // input 1
    par(39) = 0; // input 2
    open(QStringLiteral("TreeEa1"));
    EXPECT_EQ(screen->tabParam->currentWidget(), pages->auxPage());
    EXPECT_EQ(pages->lblEA->text(), QStringLiteral("Entrada Auxiliar 1"));
    EXPECT_EQ(pages->headED->text(), QStringLiteral("Entradas Auxiliares"));
    EXPECT_EQ(pages->ddEAUx->currentText(), QStringLiteral("Função 5"));
    // With input 2 on function 0, nothing is excluded from input 1's list and all eight names are
    // offered.
    EXPECT_EQ(pages->ddEAUx->count(), 8);

    open(QStringLiteral("TreeEa2"));
    EXPECT_EQ(pages->lblEA->text(), QStringLiteral("Entrada Auxiliar 2"));
    EXPECT_FALSE(items(pages->ddEAUx).contains(QStringLiteral("Função 5")));
    // Input 1 holds function 5, so input 2's list drops it: eight names become seven.
    EXPECT_EQ(pages->ddEAUx->count(), 7);
    EXPECT_EQ(pages->ddEAUx->currentIndex(), 0);
}

TEST_F(InputOutputPages, AnInputWhoseFunctionIsTakenShowsAndStoresNoFunction)
{
    inputNames(8);
    par(36) = 5;
    par(39) = 5; // input 2 claims the same function
    open(QStringLiteral("TreeEa1"));
    open(QStringLiteral("TreeEa2"));
    // With both inputs on function 5, input 2's page shows the first entry and writes 0 into key
    // 39, while key 36 keeps 5.
    EXPECT_EQ(pages->ddEAUx->currentIndex(), 0);
    EXPECT_EQ(pages->ddEAUx->currentText(), QStringLiteral("Função 0"));
    EXPECT_EQ(par(39), 0);
    EXPECT_EQ(par(36), 5);
}

TEST_F(InputOutputPages, OnlyTheNamesReceivedAreOfferedAsReceived)
{
    // Names as the controller spells them: no translation, spaces kept.
    const QStringList received = {"Nenhuma", " Alarme Externo ", "PARADA", "Emergency stop", "Bloqueio", "Remoto"};
    for (int i = 0; i < inputs::kNames; ++i)
        controller->StringEA[size_t(i)] = i < received.size() ? received[i] : QStringLiteral("stale %1").arg(i);
    // Hold[13] of 5 announces six names, exactly the six received; the slots after them hold stale
    // text.
    controller->Hold[13] = 5;
    controller->InicializarSelecao();
    for (TLanguage lg : {lgPortuguese, lgEnglish, lgSpanish}) {
        SetCurrentLanguage(lg);
        open(QStringLiteral("TreeEa3"));
        // The slots past the sixth never appear, whatever they held before.
        EXPECT_EQ(items(pages->ddEAUx), received);
    }
}

TEST_F(InputOutputPages, ChoosingAFunctionModeAndDelayStoresThem)
{
    inputNames(8);
    controller->minVal[44] = 0;
    controller->maxVal[44] = 7200;
    par(42) = 0; // input 3
    par(43) = 0;
    par(44) = 3725;
    open(QStringLiteral("TreeEa3"));
    // A delay of 3725 s reads 01:02:05 (3600 + 120 + 5), and the limit of 7200 s reads 02:00:00.
    EXPECT_EQ(pages->delEA->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(pages->txMinDelEA->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(pages->txMaxDelEa->text(), QStringLiteral("02:00:00"));
    EXPECT_EQ(items(pages->DdMA), (QStringList{Traduzir(QStringLiteral("Fechar para Ativar")),
                                              Traduzir(QStringLiteral("Abrir para Ativar"))}));
    EXPECT_EQ(pages->DdMA->currentIndex(), 0);

    choose(pages->ddEAUx, 6);
    EXPECT_EQ(par(42), 6);
    choose(pages->DdMA, 1);
    EXPECT_EQ(par(43), 1);
    // The slider's fraction is dropped on storing: 90.4 stores 90, shown as 00:01:30.
    pages->sldED->setValue(90.4);
    EXPECT_EQ(par(44), 90);
    EXPECT_EQ(pages->delEA->text(), QStringLiteral("00:01:30"));

    // The function chosen on input 3 is no longer offered to input 4.
    open(QStringLiteral("TreeEa4"));
    EXPECT_FALSE(items(pages->ddEAUx).contains(QStringLiteral("Função 6")));
    // Opening another input changed nothing of input 3.
    EXPECT_EQ(par(42), 6);
    EXPECT_EQ(par(43), 1);
    EXPECT_EQ(par(44), 90);
}

TEST_F(InputOutputPages, ATypedDelayIsReadAsHoursMinutesSeconds)
{
    inputNames(3);
    controller->maxVal[41] = 40000;
    par(41) = 10; // input 2
    open(QStringLiteral("TreeEa2"));
    // DelayClicked swaps the delay label for an edit field; Return or Enter stores it and swaps
    // back.
    pages->DelayClicked();
    ASSERT_TRUE(pages->edDelEA->isVisible());
    EXPECT_FALSE(pages->delEA->isVisible());
    QTest::keyClicks(pages->edDelEA, QStringLiteral("1:2:3"));
    // The field keeps its hh:mm:ss form while typing, so the keys 1:2:3 read 00:01:23, stored as
    // 83 s (60 + 23).
    EXPECT_EQ(pages->edDelEA->text(), QStringLiteral("00:01:23"));
    QTest::keyClick(pages->edDelEA, Qt::Key_Return);
    EXPECT_EQ(par(41), 83);
    EXPECT_FALSE(pages->edDelEA->isVisible());
    EXPECT_EQ(pages->delEA->text(), QStringLiteral("00:01:23"));

    // Escape, and leaving the field, change nothing.
    for (bool escape : {true, false}) {
        pages->DelayClicked();
        QTest::keyClicks(pages->edDelEA, QStringLiteral("500"));
        if (escape)
            QTest::keyClick(pages->edDelEA, Qt::Key_Escape);
        else
            pages->ddEAUx->setFocus(Qt::MouseFocusReason);
        Pump(10);
        EXPECT_EQ(par(41), 83) << escape;
        EXPECT_FALSE(pages->edDelEA->isVisible()) << escape;
        EXPECT_TRUE(pages->delEA->isVisible()) << escape;
    }

    // A typed value beyond the limits is held to them.
    pages->DelayClicked();
    QTest::keyClicks(pages->edDelEA, QStringLiteral("999999"));
    QTest::keyClick(pages->edDelEA, Qt::Key_Enter);
    // The value is held to maxVal[41], so it stores 40000.
    EXPECT_EQ(par(41), 40000);
}

TEST_F(InputOutputPages, ViewModeLocksTheInputPage)
{
    inputNames(4);
    par(36) = 2;
    controller->editEnabled = false;
    open(QStringLiteral("TreeEa1"));
    EXPECT_FALSE(pages->ddEAUx->isEnabled());
    EXPECT_FALSE(pages->DdMA->isEnabled());
    EXPECT_FALSE(pages->sldED->isEnabled());
    // With editing off, asking to type a delay opens no field.
    pages->DelayClicked();
    EXPECT_FALSE(pages->edDelEA->isVisible());
    controller->editEnabled = true;
    open(QStringLiteral("TreeEa1"));
    EXPECT_TRUE(pages->ddEAUx->isEnabled());
    EXPECT_TRUE(pages->sldED->isEnabled());
}

TEST_F(InputOutputPages, AWheelTurnOverAClosedListChangesNothing)
{
    inputNames(6);
    par(45) = 2; // input 4
    par(46) = 1;
    open(QStringLiteral("TreeEa4"));
    for (QComboBox *box : {static_cast<QComboBox *>(pages->ddEAUx), static_cast<QComboBox *>(pages->DdMA)}) {
        const int before = box->currentIndex();
        // An angle delta of -120 is one wheel notch downward, sent straight to each closed list.
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
        Pump(20);
        EXPECT_EQ(box->currentIndex(), before);
    }
    EXPECT_EQ(par(45), 2);
    EXPECT_EQ(par(46), 1);
}

TEST_F(InputOutputPages, AnOutputOffersTheNamesReceivedAndShowsItsFunction)
{
    for (int i = 0; i < inputs::kNames; ++i)
        controller->StringSA[size_t(i)] = QStringLiteral("Saída %1").arg(i);
    struct Case {
        // Hold[14] announces the last output name: 3 offers four names, 30 offers 31, and 65535 is
        // held to 31.
        quint16 last;  // Hold element 14
        int count;     // names offered
        quint16 stored;
        int shown;     // index selected, -1 none
    };
    const Case cases[] = {
        {3, 4, 2, 2},
        {3, 4, 7, -1},       // a function beyond the names shows none
        {30, 31, 30, 30},
        {65535, 31, 12, 12}, // an announcement beyond the store never reads past it
    };
    for (const Case &c : cases) {
        controller->Hold[14] = c.last;
        par(57) = c.stored; // output 3
        open(QStringLiteral("TreeSa3"));
        TdropBox *d = dropBox();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(screen->Titulo->text(), QStringLiteral("Saídas Auxiliares"));
        EXPECT_EQ(d->Title(), QStringLiteral("Saída Auxiliar 3"));
        EXPECT_EQ(d->Parameter(), 57);
        EXPECT_EQ(d->count(), c.count) << c.last;
        EXPECT_EQ(d->Items().value(0), QStringLiteral("Saída 0"));
        EXPECT_EQ(d->SelectedIndex(), c.shown) << c.last;
        EXPECT_EQ(screen->LayParam->height(), 118);
        EXPECT_EQ(par(57), c.stored);
    }
    // Outputs do not exclude each other.
    controller->Hold[14] = 3;
    par(55) = 2;
    par(56) = 0;
    open(QStringLiteral("TreeSa2"));
    // Output 2 may take function 2 while output 3 already holds it; neither key is changed.
    choose(dropBox()->list(), 2);
    EXPECT_EQ(par(56), 2);
    EXPECT_EQ(par(55), 2);
}

TEST_F(InputOutputPages, AnalogInput4ShowsItsUseSignalAndFullScale)
{
    struct Case {
        quint16 use, signal, fullScale;
        int ticked, signalTicked;
        bool scaleShown;
        QString text;
    };
    // Full scale is read in the use's unit: 120 on pressure shows 12.0 bar, 95 on temperature
    // 95°C, 150 on percent 150%; use 0 hides the scale and values outside the tables tick no
    // button.
    const Case cases[] = {
        {2, 1, 120, 2, 1, true, QStringLiteral("12.0 bar")},
        {1, 0, 95, 1, 0, true, QStringLiteral("95°C")},
        {3, 2, 150, 3, 2, true, QStringLiteral("150%")},
        {0, 2, 100, 0, 2, false, QString()},
        {7, 9, 100, -1, -1, false, QString()}, // outside the tables: nothing ticked
    };
    for (const Case &c : cases) {
        par(135) = c.use;
        par(136) = c.signal;
        par(137) = c.fullScale;
        open(QStringLiteral("EntrAn4"));
        EXPECT_EQ(screen->tabParam->currentWidget(), pages->input4Page());
        EXPECT_EQ(pages->Edit4->text(), QStringLiteral("Entrada Analógica 4"));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pages->Ean4[size_t(i)]->isChecked(), i == c.ticked) << c.use << " use " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pages->EAn4B[size_t(i)]->isChecked(), i == c.signalTicked) << c.signal << " signal " << i;
        EXPECT_EQ(pages->rectEan4->isVisibleTo(pages->input4Page()), c.scaleShown) << c.use;
        // The panel's minimum height follows the scale: 396 when it is shown, 194 when hidden.
        EXPECT_EQ(pages->Layout81->minimumHeight(), c.scaleShown ? 396 : 194);
        ASSERT_NE(pages->fullScale(), nullptr);
        EXPECT_EQ(pages->fullScale()->Title(), QStringLiteral("Fundo de Escala"));
        EXPECT_EQ(pages->fullScale()->MinValue(), 60);
        EXPECT_EQ(pages->fullScale()->MaxValue(), 150);
        if (c.scaleShown) {
            // The expected text takes the current locale's decimal point, as the slider shows it.
            EXPECT_EQ(pages->fullScale()->valueText(), QString(c.text).replace(u'.', QLocale().decimalPoint()));
        }
        // Showing the page stores nothing.
        EXPECT_EQ(par(135), c.use);
        EXPECT_EQ(par(136), c.signal);
        EXPECT_EQ(par(137), c.fullScale);
    }
    // Opening the page twice leaves one full-scale slider.
    open(QStringLiteral("EntrAn4"));
    // The full-scale slider is built once, not again each time the page is opened.
    EXPECT_EQ(pages->rectEan4->findChildren<TSlider *>().size(), 1);
}

TEST_F(InputOutputPages, AnalogInput4ButtonsAndSliderStoreTheirValues)
{
    par(135) = 0;
    par(136) = 0;
    par(137) = 100;
    open(QStringLiteral("EntrAn4"));
    // Each use button stores its index into key 135 and switches the full scale's unit; use 0
    // hides the scale.
    pages->Ean4[2]->click();
    EXPECT_EQ(par(135), 2);
    EXPECT_TRUE(pages->rectEan4->isVisibleTo(pages->input4Page()));
    EXPECT_EQ(pages->fullScale()->UnitText(), QStringLiteral(" bar"));
    pages->Ean4[3]->click();
    EXPECT_EQ(par(135), 3);
    EXPECT_EQ(pages->fullScale()->UnitText(), QStringLiteral("%"));
    pages->Ean4[0]->click();
    EXPECT_EQ(par(135), 0);
    EXPECT_FALSE(pages->rectEan4->isVisibleTo(pages->input4Page()));

    pages->EAn4B[2]->click();
    EXPECT_EQ(par(136), 2);
    pages->EAn4B[1]->click();
    EXPECT_EQ(par(136), 1);

    pages->Ean4[1]->click();
    // The slider is found through fullScale after use 1 shows the scale again, and its value goes
    // straight into key 137.
    pages->fullScale()->slider()->setValue(130);
    EXPECT_EQ(par(137), 130);

    // View mode: the whole panel is locked.
    controller->editEnabled = false;
    open(QStringLiteral("EntrAn4"));
    EXPECT_FALSE(pages->Layout81->isEnabled());
    EXPECT_FALSE(pages->fullScale()->isEnabled());
}

TEST_F(InputOutputPages, QuantitiesMeasuredByInputs1To3AreNotOfferedToInput4)
{
    auto *curvePages = screen->staticPages.value(QStringLiteral("TabAnalog"))->findChild<TCurvePages *>();
    ASSERT_NE(curvePages, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pages->Ean4[size_t(i)]->isEnabled());
    // The three flags map to buttons 1 to 3: a false flag disables that quantity's button, while
    // button 0 stays enabled.
    curvePages->editor().choice.input4Enabled = {false, true, false};
    emit curvePages->editor().choiceChanged();
    open(QStringLiteral("EntrAn4"));
    // Opening the page does not enable them again.
    EXPECT_TRUE(pages->Ean4[0]->isEnabled());
    EXPECT_FALSE(pages->Ean4[1]->isEnabled());
    EXPECT_TRUE(pages->Ean4[2]->isEnabled());
    EXPECT_FALSE(pages->Ean4[3]->isEnabled());
}

TEST_F(InputOutputPages, RemoteCommandShowsItsThreeTimes)
{
    // TesselC is set so the remote command entry is built for this model.
    controller->identity.contrModel = QStringLiteral("TesselC");
    controller->maxVal[86] = 7200;
    par(86) = 3725;
    par(30) = 15;
    par(35) = 120;
    open(QStringLiteral("treeAts"));
    EXPECT_EQ(screen->Titulo->text(), QStringLiteral("Comando Remoto"));
    EXPECT_GE(screen->LayParam->height(), 280); // more when its widgets need it
    QStringList titles, values;
    QList<int> params;
    // Only direct children of the page count, in their order on the page.
    for (auto *s : screen->scroll->widget()->findChildren<TSlider *>(Qt::FindDirectChildrenOnly)) {
        titles << s->Title();
        values << s->valueText();
        params << s->Parameter();
    }
    // Each time reads as hh:mm:ss: 3725 s is 01:02:05, 15 s is 00:00:15 and 120 s is 00:02:00.
    EXPECT_EQ(titles, (QStringList{"Tempo Supervisão de Falhas", "Espera para Partir", "Pré-Resfriamento"}));
    EXPECT_EQ(params, (QList<int>{86, 30, 35}));
    EXPECT_EQ(values, (QStringList{"01:02:05", "00:00:15", "00:02:00"}));
}

} // namespace
