// Built pages: one set of widgets per page, bound to the parameter store,
// gated by the edit lock, and the page's own wheel and tree rules.
#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/PageBuilder.h"
#include "pages/ParameterScreen.h"
#include "widgets/CheckBoxFrame.h"
#include "widgets/DropBox.h"
#include "widgets/RadioBtn.h"
#include "widgets/Slider.h"
#include "widgets/SliderExt.h"
#include "widgets/SliderRange.h"
#include "widgets/Spacer.h"
#include "widgets/ValueEdit.h"
#include "widgets/WeekDays.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// Fixture: store indices 1..140 hold their own index with limits 0..500, so a widget's shown value
// reveals which index it reads. The "gerador" builder reassigns the member pointers on every open,
// so pointers from an earlier open go stale.
class PageFramework : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        for (int k = 1; k <= 140; ++k) {
            controller->Parametro[size_t(k)] = quint16(k);
            controller->minVal[size_t(k)] = 0;
            controller->maxVal[size_t(k)] = 500;
        }
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        // Shown at a fixed size so the layouts produce real geometry for the placement checks.
        screen->resize(800, 600);
        screen->show();
        // A page with one widget of every kind, as the page builders make them.
        screen->setBuilder(QStringLiteral("gerador"), [this] {
            TPageBuilder b(*screen, *controller, 460, Traduzir(QStringLiteral("Gerador")), true);
            slider = b.Slider(10, TextoFixo("Potência Nominal"), QStringLiteral(" kW"));
            // 12 and 3 address the extra check box. The test seeds index 12 with 0b1000 to check
            // it, and clicking clears index 12 to 0.
            ext = b.SliderExt(11, TextoFixo("Tempo de Partida"), 12, 3, TextoFixo("Inibido"));
            range = b.Range(20, 21, TextoFixo("Faixa de Tensão"), QStringLiteral(" V"));
            b.Spacer();
            // Only four items, so a stored value of 30 has no item to select.
            drop = b.DropBox(30, TextoFixo("Tipo de Motor"), {QStringLiteral("a"), QStringLiteral("b"),
                                                              QStringLiteral("c"), QStringLiteral("d")});
            radio = b.Radio(40, TextoFixo("Ação SubTensão"), TextoFixo("Alarme"), TextoFixo("Desligar"));
            // With the extra true the radio stores option positions from 0. The plain one stores
            // them from 1: clicking its first option writes 1.
            radio0 = b.Radio(41, TextoFixo("Ação Sobretensão"), TextoFixo("Alarme"), TextoFixo("Desligar"), true);
            check = b.CheckBox(50, TextoFixo("Reset"));
            days = b.WeekDays(60, TextoFixo("Partida Periódica"));
        });
    }
    void TearDown() override
    {
        screen.reset();
        ControllerFixture::TearDown();
    }

    // Lets the layouts place what a builder just made.
    void open(const QString &entry)
    {
        // Pump(30) lets the layouts place the widgets the builder just made.
        screen->OpenEntry(entry);
        Pump(30);
    }

    // The spacer is not a TParamFrame, so the page yields 8 frames for its 9 widgets.
    QList<TParamFrame *> frames() const { return screen->findChildren<TParamFrame *>(); }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
    TSlider *slider = nullptr;
    TSliderExt *ext = nullptr;
    TSliderRange *range = nullptr;
    TdropBox *drop = nullptr;
    TRadioBtn *radio = nullptr;
    TRadioBtn *radio0 = nullptr;
    TCheckBoxFrame *check = nullptr;
    TWeekDays *days = nullptr;
};

// A typed value committed as the user would: click, type, Enter.
void typeInto(TSliderFrame *w, int side, const QString &text)
{
    // Side 0 edits the low value of a range and side 1 the high one; plain sliders use 0.
    w->beginEdit(side);
    w->editField()->setText(text);
    w->commitEdit();
}

TEST_F(PageFramework, OpeningAPageTwiceLeavesOneSetOfWidgets)
{
    screen->OpenEntry(QStringLiteral("gerador"));
    // QPointer turns null when its widget is deleted, which shows whether re-opening destroyed the
    // first set.
    const QPointer<QScrollArea> first = screen->scroll;
    const QPointer<TSlider> firstSlider = slider;
    EXPECT_EQ(frames().size(), 8);
    EXPECT_EQ(screen->findChildren<TSpacer *>().size(), 1);

    open(QStringLiteral("gerador"));
    EXPECT_FALSE(first);
    EXPECT_FALSE(firstSlider);
    EXPECT_EQ(frames().size(), 8);
    EXPECT_EQ(screen->findChildren<QScrollArea *>().size(), 1);
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->tabDinamic);
    EXPECT_EQ(screen->Titulo->text(), Traduzir(QStringLiteral("Gerador")));
    // The page's own height at least; taller only as far as its widgets need, never cutting them.
    EXPECT_GE(screen->LayParam->height(), 460);
    QScrollArea *area = screen->scroll;
    ASSERT_NE(area, nullptr);
    // Either the content fits in the viewport or the vertical bar is visible, so no widget is cut
    // off.
    EXPECT_TRUE(area->widget()->height() <= area->viewport()->height() || area->verticalScrollBar()->isVisible());
    EXPECT_EQ(screen->PanelMargin(), 180);

    // Widgets stack in creation order, top to bottom.
    int lastTop = -1;
    // Each widget's top must be strictly below the previous one.
    for (QWidget *w : std::initializer_list<QWidget *>{slider, ext, range, drop, radio, radio0, check, days}) {
        EXPECT_GT(w->geometry().top(), lastTop);
        lastTop = w->geometry().top();
    }
}

TEST_F(PageFramework, WidgetsShowTheStoreAndWriteBackOnlyTheirOwnIndex)
{
    // Index 12 bit 3 set; 40 holds 2; 41 holds 0; 50 holds 1; 60 holds 65, which is bits 0 and 6.
    controller->Parametro[12] = 0b1000;
    controller->Parametro[40] = 2;
    controller->Parametro[41] = 0;
    controller->Parametro[50] = 1;
    controller->Parametro[60] = 65;
    screen->OpenEntry(QStringLiteral("gerador"));
    EXPECT_EQ(slider->SliderValue(), 10);
    EXPECT_EQ(slider->MaxValue(), 500);
    EXPECT_TRUE(ext->ExtChecked());
    EXPECT_EQ(range->SliderMinValue(), 20);
    EXPECT_EQ(range->SliderMaxValue(), 21);
    EXPECT_EQ(drop->SelectedIndex(), -1); // 30 is past the four items
    EXPECT_EQ(radio->Value(), 2);
    EXPECT_EQ(radio0->Value(), 1); // zero-based: 0 is the first option
    EXPECT_EQ(check->Value(), 1);
    EXPECT_EQ(days->Value(), 65);
    EXPECT_EQ(radio->GroupName(), QStringLiteral("GrpParam40"));

    // A copy of the whole store. expectOnly folds each change into it cumulatively and compares
    // every entry, so any stray write fails.
    auto before = controller->Parametro;
    const auto expectOnly = [&](std::initializer_list<std::pair<int, int>> changes) {
        for (auto [k, v] : changes)
            before[size_t(k)] = quint16(v);
        EXPECT_EQ(controller->Parametro, before);
    };

    typeInto(slider, 0, QStringLiteral("321"));
    expectOnly({{10, 321}});
    ext->findChild<QCheckBox *>()->click();
    expectOnly({{12, 0}});
    typeInto(range, 1, QStringLiteral("400"));
    expectOnly({{21, 400}});
    // 450 is above the stored high value of 400, so the low value is held at 400.
    typeInto(range, 0, QStringLiteral("450")); // held below the high value
    expectOnly({{20, 400}});
    drop->findChild<QComboBox *>()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand.
    emit drop->findChild<QComboBox *>()->activated(2);
    expectOnly({{30, 2}});
    radio->findChildren<QRadioButton *>().at(0)->click();
    expectOnly({{40, 1}});
    radio0->findChildren<QRadioButton *>().at(1)->click();
    expectOnly({{41, 1}});
    check->checkBox()->click();
    expectOnly({{50, 0}});
    // Day label 1 toggles bit 1: 65 | 2 = 67.
    QTest::mouseClick(days->dayLabel(1), Qt::LeftButton);
    expectOnly({{60, 67}});

    // Coming back shows what the store holds now.
    screen->OpenEntry(QStringLiteral("gerador"));
    EXPECT_EQ(slider->SliderValue(), 321);
    EXPECT_EQ(range->SliderMaxValue(), 400);
    EXPECT_EQ(days->Value(), 67);
}

TEST_F(PageFramework, AValueOutsideTheLimitsIsShownAtTheEndButNotStored)
{
    // 900 is above maxVal of 500: the slider shows 500 while the store keeps 900.
    controller->Parametro[10] = 900;
    screen->OpenEntry(QStringLiteral("gerador"));
    EXPECT_EQ(slider->SliderValue(), 500);
    EXPECT_EQ(controller->Parametro[10], 900);
}

// Without the password every widget that edits the store only shows it.
TEST_F(PageFramework, TheEditLockDisablesEveryEditingWidget)
{
    for (bool edit : {false, true}) {
        controller->editEnabled = edit;
        // Each pass re-opens the page so the widgets are built under the new flag.
        screen->OpenEntry(QStringLiteral("gerador"));
        for (QWidget *w : std::initializer_list<QWidget *>{slider, ext, range, drop, radio, radio0, check, days})
            EXPECT_EQ(w->isEnabled(), edit) << w->metaObject()->className();
    }
    // Schedule ranges follow the lock as well.
    controller->editEnabled = false;
    screen->setBuilder(QStringLiteral("ponta"), [this] {
        TPageBuilder b(*screen, *controller, 252, Traduzir(QStringLiteral("Horário de Ponta")), false);
        // With fixed limits the range tops out at 1439, not at the store's maxVal of 500.
        range = b.Range(20, 21, TextoFixo("Horário de Ponta"), {}, 6, TFixedLimits{0, 1439});
    });
    screen->OpenEntry(QStringLiteral("ponta"));
    EXPECT_FALSE(range->isEnabled());
    EXPECT_EQ(range->MaxValue(), 1439);
    EXPECT_EQ(screen->PanelMargin(), 200);
}

TEST_F(PageFramework, BitBoxesFollowThePagesBit)
{
    screen->setBuilder(QStringLiteral("TreeMotor"), [this] {
        TPageBuilder b(*screen, *controller, 420, Traduzir(QStringLiteral("Funcionamento")), true);
        // BitCheckBox follows bit 5 of index 70 only. With 0b100001 it starts checked, and clicks
        // toggle bit 5 while bit 0 stays.
        check = b.BitCheckBox(70, 5, TextoFixo("Permitir carga com motor Frio"));
    });
    controller->Parametro[70] = 0b100001;
    screen->OpenEntry(QStringLiteral("TreeMotor"));
    EXPECT_EQ(screen->FBit, 5);
    EXPECT_EQ(check->Value(), 1);
    check->checkBox()->click();
    EXPECT_EQ(controller->Parametro[70], 0b000001);
    check->checkBox()->click();
    EXPECT_EQ(controller->Parametro[70], 0b100001);
}

TEST_F(PageFramework, ImmediateOptionsAreWrittenAtOnceOnlyWhileLinked)
{
    screen->setBuilder(QStringLiteral("rede"), [this] {
        TPageBuilder b(*screen, *controller, 400, Traduzir(QStringLiteral("Rede")), true);
        check = b.OptionCheckBox(8, TextoFixo("Inibido"));
    });
    // Without a link only the option's copy follows.
    screen->OpenEntry(QStringLiteral("rede"));
    // The check box reports kOptionParameter instead of a store index; its value lives in vr8[8].
    EXPECT_EQ(check->Parameter(), TPageBuilder::kOptionParameter);
    check->checkBox()->click();
    EXPECT_EQ(controller->vr8[8], 1);
    EXPECT_TRUE(fake->requests.isEmpty());

    // After identification the same click writes at once, and exactly one request appears in the
    // fake's log.
    identify();
    screen->OpenEntry(QStringLiteral("rede"));
    EXPECT_EQ(check->Value(), 1);
    check->checkBox()->click();
    EXPECT_EQ(controller->vr8[8], 0);
    EXPECT_EQ(fake->log(), QStringList{QStringLiteral("6:20000:1=22800")});
}

TEST_F(PageFramework, TheWheelScrollsThePageByWholeNotches)
{
    screen->setBuilder(QStringLiteral("gerador"), [this] {
        TPageBuilder b(*screen, *controller, 460, Traduzir(QStringLiteral("Gerador")), true);
        for (int k = 1; k <= 20; ++k)
            b.Slider(k, TextoFixo("Corrente"));
    });
    open(QStringLiteral("gerador"));
    QScrollBar *bar = screen->scroll->verticalScrollBar();
    // The range follows the page's layout pass, which a loaded machine delivers late.
    ASSERT_TRUE(WaitUntil([&] { return bar->maximum() > 100; }, 30000)) << bar->maximum();
    const auto turn = [&](int delta) {
        QWidget *vp = screen->scroll->viewport();
        const QPoint at = vp->rect().center();
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(vp, &e);
    };
    // -240 is two notches down and moves 40, i.e. 20 px per notch. The -119 moves nothing and is
    // not carried: otherwise the +120 after it would net +1 and not move the bar to 20.
    turn(-240);
    EXPECT_EQ(bar->value(), 40);
    turn(-119);
    EXPECT_EQ(bar->value(), 40);
    turn(120);
    EXPECT_EQ(bar->value(), 20);
}

TEST_F(PageFramework, GroupsToggleAndControllerRevealsManufacturersWithAllThreeKeys)
{
    QTreeWidget *tree = screen->TreeView1;
    QTreeWidgetItem *param = screen->entry(QStringLiteral("Param"));
    const auto click = [&](QTreeWidgetItem *item, Qt::KeyboardModifiers mods) {
        const QRect r = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, r.center());
    };
    ASSERT_FALSE(param->isExpanded());
    // A plain click on a group toggles its expansion without selecting it.
    click(param, Qt::NoModifier);
    EXPECT_TRUE(param->isExpanded());
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    click(param, Qt::NoModifier);
    EXPECT_FALSE(param->isExpanded());

    QTreeWidgetItem *modulo = screen->entry(QStringLiteral("modulo"));
    QTreeWidgetItem *fab = screen->entry(QStringLiteral("Fabricantes"));
    // Ctrl+Shift alone leaves the entry hidden and switches to TabPar0; only with Alt added is it
    // revealed.
    click(modulo, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(fab->isHidden());
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->TabPar0);
    click(modulo, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(fab->isHidden());
    // The change tick and a new identification leave it shown.
    controller->Timer1Timer();
    controller->IdentifyModel();
    screen->ApplyFeatures(controller->features);
    EXPECT_FALSE(fab->isHidden());
}

TEST_F(PageFramework, AnEntryWithoutItsPageShowsItsTitleOnAnEmptyPage)
{
    // Opening a built page first ensures there are frames to clear when the page-less entry opens.
    screen->OpenEntry(QStringLiteral("gerador"));
    screen->OpenEntry(QStringLiteral("feriados"));
    EXPECT_TRUE(frames().isEmpty());
    EXPECT_EQ(screen->Titulo->text(), screen->entry(QStringLiteral("feriados"))->text(0));
    EXPECT_EQ(screen->tabParam->currentWidget(), screen->tabDinamic);
}

} // namespace

namespace {
TEST_F(PageFramework, TheSnmpFlagFollowsThePageOnScreen)
{
    QWidget *snmp = screen->staticPages.value(QStringLiteral("TabSNMP"));
    ASSERT_NE(snmp, nullptr);
    // Bringing the SNMP page to the front sets telaSnmp; opening a built page clears it.
    screen->tabParam->setCurrentWidget(snmp);
    EXPECT_TRUE(screen->telaSnmp);
    open(QStringLiteral("gerador"));
    EXPECT_FALSE(screen->telaSnmp);
}
} // namespace

namespace {
// Every entry of the navigation tree under its group, in order, with its
// Portuguese text; the numbered ones are the translated prefix plus the number.
TEST_F(PageFramework, TheTreeHoldsEveryEntryUnderItsGroup)
{
    // The language is saved and restored at the end so this test does not change it for others.
    const int language = CurrentLanguage();
    SetCurrentLanguage(lgPortuguese);
    texts.applyAll();
    struct Entry {
        const char *name;
        const char *group; // "" for a top-level entry
        const char *text;
    };
    // The table is in depth-first order, matching the walk below.
    const Entry tree[] = {
        {"modulo", "", "Controlador"},
        {"Custom", "modulo", "Customizar display"},
        {"TreeRel", "modulo", "Sincronizar relógio com PC"},
        {"Skyhold", "modulo", "Configurar Wi-Fi"},
        {"SNMP", "modulo", "SNMP"},
        {"treeNotif", "modulo", "Lista de Eventos"},
        {"code", "modulo", "Enviar código"},
        {"Fabricantes", "modulo", "Fabricantes"},
        {"Param", "", "Parametrização"},
        {"porte", "Param", "Porte do Gerador"},
        {"tcCarga", "Param", "Relação de TC"},
        {"TreeSupervAC", "Param", "Supervisão das Fases"},
        {"rede", "Param", "Rede"},
        {"gerador", "Param", "Gerador"},
        {"treeAts", "Param", "Comando Remoto"},
        {"motor", "Param", "Motor"},
        {"TreeMotor", "motor", "Funcionamento"},
        {"treeTemp", "motor", "Temperatura da Água"},
        {"TreeWaterLevel", "motor", "Nível de Água"},
        {"treePress", "motor", "Pressão do Óleo"},
        {"treeLevel", "motor", "Nível de Combustível"},
        {"TreeRpm", "motor", "Velocidade (Rpm)"},
        {"entradas", "Param", "Entradas Auxiliares"},
        {"TreeEa1", "entradas", "Entrada Auxiliar 1"},
        {"TreeEa2", "entradas", "Entrada Auxiliar 2"},
        {"TreeEa3", "entradas", "Entrada Auxiliar 3"},
        {"TreeEa4", "entradas", "Entrada Auxiliar 4"},
        {"TreeEa5", "entradas", "Entrada Auxiliar 5"},
        {"TreeEa6", "entradas", "Entrada Auxiliar 6"},
        {"saidas", "Param", "Saídas Auxiliares"},
        {"TreeSa1", "saidas", "Saída Auxiliar 1"},
        {"TreeSa2", "saidas", "Saída Auxiliar 2"},
        {"TreeSa3", "saidas", "Saída Auxiliar 3"},
        {"TreeSa4", "saidas", "Saída Auxiliar 4"},
        {"TreeSa5", "saidas", "Saída Auxiliar 5"},
        {"TreeSa6", "saidas", "Saída Auxiliar 6"},
        {"analogIn", "Param", "Entradas Analógicas"},
        {"TreeAn1", "analogIn", "Entrada Analógica 1"},
        {"TreeAn2", "analogIn", "Entrada Analógica 2"},
        {"TreeAn3", "analogIn", "Entrada Analógica 3"},
        {"EntrAn4", "analogIn", "Entrada Analógica 4"},
        {"analogOut", "Param", "Saídas Analógicas"},
        {"TcRede", "Param", "TC da Rede"},
        {"tcGerador", "Param", "TCs do Gerador"},
        {"ponta", "Param", "Horário de Ponta"},
        {"periodica", "Param", "Partida Periódica"},
        {"servico", "Param", "Horário de Serviço"},
        {"feriados", "Param", "Feriados"},
        {"manut", "Param", "Manutenção Periódica"},
        {"manut1", "manut", "Preferências"},
        {"manut2", "manut", "Manutenção realizada"},
        {"Logwf", "", "Log"},
        {"wf", "Logwf", "Falhas e Avisos"},
        {"eventos", "Logwf", "Eventos"},
        {"TreePwd", "", "Segurança"},
        {"protSenha", "TreePwd", "Proteção por senha"},
    };
    // Walk the tree as shown, depth first, and compare with the table.
    QStringList shown, expected;
    // Records name|group|text per item, the name coming from Qt::UserRole; std::function lets the
    // lambda call itself.
    std::function<void(QTreeWidgetItem *, const QString &)> walk = [&](QTreeWidgetItem *item, const QString &group) {
        shown << item->data(0, Qt::UserRole).toString() + u'|' + group + u'|' + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), item->data(0, Qt::UserRole).toString());
    };
    for (int i = 0; i < screen->TreeView1->topLevelItemCount(); ++i)
        walk(screen->TreeView1->topLevelItem(i), QString());
    for (const Entry &e : tree)
        expected << QString::fromUtf8(e.name) + u'|' + QString::fromUtf8(e.group) + u'|' + QString::fromUtf8(e.text);
    EXPECT_EQ(shown, expected);

    // Hidden before any controller says otherwise.
    EXPECT_TRUE(screen->entry(QStringLiteral("Fabricantes"))->isHidden());
    EXPECT_TRUE(screen->entry(QStringLiteral("analogOut"))->isHidden());
    SetCurrentLanguage(language);
    texts.applyAll();
}

// The page arrows scroll 2 px per tick while pressed, up or down.
TEST_F(PageFramework, ScrollArrowsMoveThePageWhilePressed)
{
    open(QStringLiteral("gerador"));
    QScrollBar *bar = screen->scroll->verticalScrollBar();
    // The range is forced so the steps are never stopped at an end, and 100 leaves room both ways.
    bar->setRange(0, 400); // room to move whatever the frames' heights
    bar->setValue(100);
    // Emits the timer's timeout directly, so each step happens exactly when called and not on a
    // clock.
    const auto tick = [&] { QMetaObject::invokeMethod(screen->TimerScroll, "timeout"); };
    struct Case {
        THeaderButton *arrow;
        int keyPressed;
        int step;
    };
    // The bottom arrow sets keyPressed 0 and steps +2; the top arrow sets 1 and steps -2.
    const Case cases[] = {{screen->skSvgBottom, 0, 2}, {screen->skSvgTop, 1, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyPressed);
        const int start = bar->value();
        QTest::mousePress(c.arrow, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(screen->keyPressed, c.keyPressed);
        EXPECT_TRUE(screen->TimerScroll->isActive());
        tick();
        tick();
        EXPECT_EQ(bar->value(), start + 2 * c.step);
        QTest::mouseRelease(c.arrow, Qt::LeftButton, {}, QPoint(5, 5));
        // Releasing the arrow stops the timer, so no further steps follow.
        EXPECT_FALSE(screen->TimerScroll->isActive());
    }
}
} // namespace
