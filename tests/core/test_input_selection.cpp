// One function per auxiliary input: the names kept from the last load, the
// functions recorded per input, what each input is offered and what its
// page stores.
#include "ControllerFixture.h"

#include "registers/InputSelection.h"
#include "registers/ParameterFile.h"

namespace {

std::array<QString, inputs::kNames> Names(int count, const QString &prefix = QStringLiteral("F"))
{
    std::array<QString, inputs::kNames> names;
    for (int i = 0; i < count && i < inputs::kNames; ++i)
        names[size_t(i)] = prefix + QString::number(i);
    return names;
}

QStringList Expected(std::initializer_list<int> indexes, const QString &prefix = QStringLiteral("F"))
{
    QStringList out;
    for (int i : indexes)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

TEST(InputSelection, CopyKeepsOnlyTheAnnouncedNamesAndClearsTheMap)
{
    struct Case {
        int filled; // names in the source list
        int last;   // Hold element 13
        int kept;   // non-empty names in the copy
    };
    const Case cases[] = {
        {31, 5, 6},  // leftovers of an earlier, longer list are dropped
        {6, 5, 6},
        {31, 30, 31},
        {31, 200, 31}, // an announcement beyond the store never reads past it
        {31, 0, 1},
    };
    for (const Case &c : cases) {
        TInputSelection s;
        s.FEntradaAtual = 3;
        s.Inicializar(Names(31), 30);
        s.Record(QStringLiteral("F7"));
        ASSERT_EQ(s.Selecao(3), 7);
        s.Inicializar(Names(c.filled), c.last);
        ASSERT_EQ(s.FListaOriginal().size(), inputs::kNames);
        int kept = 0;
        for (const QString &n : s.FListaOriginal())
            kept += n.isEmpty() ? 0 : 1;
        EXPECT_EQ(kept, c.kept) << c.filled << " " << c.last;
        for (int e = 0; e <= 6; ++e)
            EXPECT_EQ(s.Selecao(e), 0);
    }
}

TEST(InputSelection, AFunctionHeldByAnotherInputIsNotOffered)
{
    TInputSelection s;
    s.Inicializar(Names(8), 7);
    // Input 1 holds 5, input 3 holds 2; input 6 holds 0, which holds nothing.
    for (const auto &[input, name] : {std::pair{1, "F5"}, std::pair{3, "F2"}, std::pair{6, "F0"}}) {
        s.FEntradaAtual = input;
        s.Record(QLatin1String(name));
    }
    struct Case {
        int input, current;
        QStringList offered;
    };
    const Case cases[] = {
        {2, 0, Expected({0, 1, 3, 4, 6, 7})},
        {1, 5, Expected({0, 1, 3, 4, 5, 6, 7})},    // its own function stays offered
        {3, 2, Expected({0, 1, 2, 3, 4, 6, 7})},
        {4, 5, Expected({0, 1, 3, 4, 5, 6, 7})},    // the current index is offered whoever holds it
        {0, 0, Expected({0, 1, 3, 4, 6, 7})},
    };
    for (const Case &c : cases) {
        const QStringList offered = s.GetOpcoesDisponiveis(c.input, c.current);
        // Names past the eighth are empty slots; the list itself runs to 31.
        EXPECT_EQ(offered.mid(0, c.offered.size()), c.offered) << c.input;
    }
}

TEST(InputSelection, TheFunctionListStopsAtTheFirstEmptyName)
{
    TInputSelection s;
    s.Inicializar(Names(6), 5);
    s.FEntradaAtual = 2;
    s.Record(QStringLiteral("F3"));
    const TInputSelection::TShown shown = s.showSelecao(4);
    EXPECT_EQ(s.FEntradaAtual, 4);
    EXPECT_EQ(shown.items, Expected({0, 1, 2, 4, 5}));
    // Cut short by an empty slot: the list selects nothing by itself.
    EXPECT_EQ(shown.selected, -1);

    // A full list of names selects the input's recorded function.
    s.Inicializar(Names(31), 30);
    s.FEntradaAtual = 1;
    s.Record(QStringLiteral("F9"));
    const TInputSelection::TShown full = s.showSelecao(1);
    EXPECT_EQ(full.items.size(), 31);
    EXPECT_EQ(full.selected, 9);
    // Recording nothing while showing.
    EXPECT_EQ(s.Selecao(4), 0);
}

TEST(InputSelection, AChosenEntryRecordsTheFirstNameEqualIgnoringCase)
{
    TInputSelection s;
    std::array<QString, inputs::kNames> names;
    names[0] = QStringLiteral("Nenhuma");
    names[1] = QStringLiteral("Parada de Emergência");
    names[2] = QStringLiteral("PARADA DE EMERGÊNCIA");
    names[3] = QStringLiteral("Bloqueio");
    s.Inicializar(names, 3);
    s.FEntradaAtual = 5;
    EXPECT_EQ(s.Record(QStringLiteral("bloqueio")), 3);
    EXPECT_EQ(s.Selecao(5), 3);
    EXPECT_EQ(s.Record(QStringLiteral("parada de emergência")), 1);
    EXPECT_EQ(s.Selecao(5), 1);
    // A name that is none of the list records nothing.
    EXPECT_EQ(s.Record(QStringLiteral("Outra")), -1);
    EXPECT_EQ(s.Selecao(5), 1);
    // Inputs outside the map are ignored, never written past it.
    s.FEntradaAtual = 7;
    EXPECT_EQ(s.Record(QStringLiteral("Bloqueio")), 3);
    EXPECT_EQ(s.Selecao(7), 0);
    EXPECT_EQ(s.Selecao(-1), 0);
}

TEST(InputSelection, OutputNamesRunFromZeroToTheAnnouncedCount)
{
    struct Case {
        int last;
        int count;
    };
    for (const Case &c : {Case{3, 4}, Case{0, 1}, Case{30, 31}, Case{65535, 31}, Case{-1, 0}}) {
        const QStringList names = inputs::ReceivedNames(Names(31, QStringLiteral("S")), c.last);
        EXPECT_EQ(names.size(), c.count) << c.last;
        if (!names.isEmpty()) {
            EXPECT_EQ(names.first(), QStringLiteral("S0"));
        }
    }
}

// The page's sequence on a controller's store.
class AuxInputs : public ControllerFixture {
protected:
    void load(int names, int last)
    {
        controller->StringEA = Names(names);
        controller->Hold[13] = quint16(last);
        controller->InicializarSelecao();
    }
    quint16 &par(int k) { return controller->Parametro[size_t(k)]; }
};

TEST_F(AuxInputs, OpeningAnInputRecordsItsStoredFunction)
{
    load(8, 7);
    par(36) = 5; // input 1
    par(39) = 0; // input 2
    TAuxInputView v = OpenAuxInput(*controller, 1);
    EXPECT_EQ(v.functions, Expected({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(v.functions.value(v.selected), QStringLiteral("F5"));
    EXPECT_EQ(controller->selecao.Selecao(1), 5);
    EXPECT_EQ(controller->selecao.parIndex, 36);
    EXPECT_EQ(par(36), 5);

    v = OpenAuxInput(*controller, 2);
    EXPECT_EQ(v.functions, Expected({0, 1, 2, 3, 4, 6, 7}));
    EXPECT_EQ(v.selected, 0);
}

TEST_F(AuxInputs, AnInputWhoseFunctionIsHeldFallsBackToNoFunction)
{
    struct Case {
        quint16 stored2;
        int recorded2;
        quint16 stored;
    };
    const Case cases[] = {
        {5, 0, 0},   // input 1 was shown with 5 first
        {6, 6, 6},   // a free function is kept
        {31, 0, 0},  // no name of the list
        {900, 0, 0}, // far past the list: never read past it
    };
    for (const Case &c : cases) {
        load(8, 7);
        par(36) = 5;
        par(39) = c.stored2;
        OpenAuxInput(*controller, 1);
        const TAuxInputView v = OpenAuxInput(*controller, 2);
        EXPECT_EQ(controller->selecao.Selecao(2), c.recorded2) << c.stored2;
        EXPECT_EQ(par(39), c.stored) << c.stored2;
        EXPECT_EQ(v.functions.value(v.selected), QStringLiteral("F%1").arg(c.recorded2));
        EXPECT_EQ(par(36), 5);
    }
}

TEST_F(AuxInputs, ModeAndDelayComeFromTheInputsOwnParameters)
{
    load(3, 2);
    for (int n = 1; n <= 6; ++n) {
        par(34 + 3 * n) = quint16(n % 2);
        par(35 + 3 * n) = quint16(100 + n);
        controller->minVal[size_t(35 + 3 * n)] = quint16(n);
        controller->maxVal[size_t(35 + 3 * n)] = quint16(3600 + n);
    }
    for (int n = 1; n <= 6; ++n) {
        const TAuxInputView v = OpenAuxInput(*controller, n);
        EXPECT_EQ(controller->selecao.parIndex, 33 + 3 * n);
        EXPECT_EQ(v.mode, n % 2);
        EXPECT_EQ(v.delay, 100 + n);
        EXPECT_EQ(v.delayMin, n);
        EXPECT_EQ(v.delayMax, 3600 + n);
    }
    // No such input: nothing offered, nothing stored.
    const auto before = controller->Parametro;
    for (int n : {0, 7, -1}) {
        EXPECT_TRUE(OpenAuxInput(*controller, n).functions.isEmpty());
        EXPECT_EQ(controller->Parametro, before);
    }
}

TEST_F(AuxInputs, ChoosingAFunctionStoresItsIndex)
{
    load(8, 7);
    par(45) = 0; // input 4
    OpenAuxInput(*controller, 4);
    ChooseAuxInputFunction(*controller, QStringLiteral("f6"));
    EXPECT_EQ(par(45), 6);
    EXPECT_EQ(controller->selecao.Selecao(4), 6);
    ChooseAuxInputFunction(*controller, QStringLiteral("none of them"));
    EXPECT_EQ(par(45), 6);
    // Another input is no longer offered function 6.
    EXPECT_FALSE(OpenAuxInput(*controller, 5).functions.contains(QStringLiteral("F6")));
}

TEST_F(AuxInputs, NoNamesMeansNoChoiceAndNoChange)
{
    load(0, 0);
    par(36) = 4;
    const TAuxInputView v = OpenAuxInput(*controller, 1);
    EXPECT_TRUE(v.functions.isEmpty());
    EXPECT_EQ(v.selected, -1);
    EXPECT_EQ(par(36), 4);
}

TEST_F(AuxInputs, EveryParameterReadStartsTheMapAfresh)
{
    identify();
    inputNames = 5; // six names In0..In5
    regs[5036] = 3; // input 1 holds In3
    regs[5039] = 0; // input 2 holds nothing
    readAll();
    ASSERT_EQ(controller->selecao.FListaOriginal().mid(0, 7),
              (QStringList{"In0", "In1", "In2", "In3", "In4", "In5", ""}));
    OpenAuxInput(*controller, 1);
    EXPECT_EQ(controller->selecao.Selecao(1), 3);
    EXPECT_FALSE(OpenAuxInput(*controller, 2).functions.contains(QStringLiteral("In3")));

    // A read with nothing changed only reruns the loaded step: the map is new.
    ASSERT_EQ(controller->ReadAll(), TReadOutcome::Reloaded);
    EXPECT_EQ(controller->selecao.Selecao(1), 0);
    EXPECT_TRUE(OpenAuxInput(*controller, 2).functions.contains(QStringLiteral("In3")));
}

TEST_F(AuxInputs, AnOpenedParameterFileBringsItsOwnNames)
{
    load(8, 7);
    par(36) = 2;
    OpenAuxInput(*controller, 1);
    ASSERT_EQ(controller->selecao.Selecao(1), 2);

    TParameterFileData data;
    data.Hold[0] = 26625;
    data.Hold[1] = 100;
    data.Hold[13] = 2;
    data.StringEA = QStringList{"Livre", "Alarme", "Bloqueio"};
    data.Parametro[36] = 2;
    controller->ApplyParameterFile(data);

    EXPECT_EQ(controller->selecao.FListaOriginal().mid(0, 4), (QStringList{"Livre", "Alarme", "Bloqueio", ""}));
    EXPECT_EQ(controller->selecao.Selecao(1), 0);
    const TAuxInputView v = OpenAuxInput(*controller, 1);
    EXPECT_EQ(v.functions, (QStringList{"Livre", "Alarme", "Bloqueio"}));
    EXPECT_EQ(v.functions.value(v.selected), QStringLiteral("Bloqueio"));
    EXPECT_EQ(par(36), 2);
}
