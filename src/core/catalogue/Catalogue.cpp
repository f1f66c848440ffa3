/*
 * Describes the settings pages as a static tree of page entries, each with rows that tie parameter
 * words to a widget kind, a unit and a display scale. Rows() runs PageRows over every Tree() entry
 * once and tags each row with its entry. Lookups then find rows by word (RowsOf, RowOf) or by page
 * and word (RowOn), and keep only those IsShown allows for a TSet, which bundles parameter data,
 * model name and dark-display flag. FormatValue and Differs render and compare a row's values.
 * EntryPath and EntryShown serve the tree. Both tables live in function statics, so the pointers
 * returned into them stay valid for the whole run.
 */
#include "Catalogue.h"

#include "i18n/Translation.h"
#include "registers/Controller.h"
#include "registers/Identification.h"
#include "registers/InputSelection.h"
#include "registers/RegisterText.h"

#include <QHash>

#include <algorithm>

namespace catalogue {

namespace {

using K = TWidgetKind;
using W = TShownWhen;
using S = TDisplayKind;

// Read by Radio rows, which show only options 1 and 2, so a stored 1 shows the first text here and
// 2 the second.
const QList<const char *> kActions = {TextoFixo("Resfriar e Parar"), TextoFixo("Parar Imediatamente")};
const QList<const char *> kSwitchTypes = {TextoFixo("Contator Magnétigo"), TextoFixo("Chave Pulsos On/Off")};
const QList<const char *> kConfirmations = {TextoFixo("Sem Confirmação"), TextoFixo("Contato NF"),
                                            TextoFixo("Contato NA")};
const QList<const char *> kWorkdays = {TextoFixo("Desativado"), TextoFixo("Segunda à Sexta"),
                                       TextoFixo("Segunda à Sábado"), TextoFixo("Diariamente")};
// Shown as a List, where the stored word is the index: 0 shows the first text, 10 the last, and 11
// or more falls back to the bare number.
const QList<const char *> kPeriodicDays = {
    TextoFixo("Desativado"), TextoFixo("Domingo"), TextoFixo("Segunda"), TextoFixo("Terça"),
    TextoFixo("Quarta"), TextoFixo("Quinta"), TextoFixo("Sexta"), TextoFixo("Sábado"),
    TextoFixo("Segunda, Quarta e Sexta"), TextoFixo("Terça, Quinta e Sábado"), TextoFixo("Diariamente")};
// Index d names bit d of a WeekDays word, so a stored 3 (bits 0 and 1) shows the first two names.
const QList<const char *> kDayNames = {TextoFixo("DOM"), TextoFixo("SEG"), TextoFixo("TER"), TextoFixo("QUA"),
                                       TextoFixo("QUI"), TextoFixo("SEX"), TextoFixo("SAB")};
const QList<const char *> kSensorTypes = {
    TextoFixo("Desativada"), TextoFixo("Sensor de Temperatura PT100"),
    TextoFixo("Sensor de Temperatura Customizado"), TextoFixo("Sensor de Pressão 0-10 bar"),
    TextoFixo("Sensor de Pressão Customizado"), TextoFixo("Sensor de Nível Pelta"),
    TextoFixo("Sensor de Nível Customizado")};

// Row makers, one per widget kind; the table below reads as the pages do.
TRow Slider(int k, const char *title, const char *unit = "", S scale = S::Whole, int mux = 1, W when = W::Always)
{
    // Every other maker starts from here, so these defaults (whole scale, multiplier 1, always
    // shown) carry over unless a maker overrides them; mux multiplies the stored word only when it
    // is displayed.
    TRow r;
    r.index = k;
    r.title = title;
    r.kind = K::Slider;
    r.unit = QString::fromUtf8(unit);
    r.scale = scale;
    r.mux = mux;
    r.when = when;
    return r;
}

TRow Seconds(int k, const char *title)
{
    return Slider(k, title, "", S::Seconds);
}

// A fixed maximum here takes precedence over the controller's own limit in MaxLimit.
TRow Limited(TRow r, int max)
{
    r.maxLimit = max;
    return r;
}

// The low word is the row's index and the high word its partner; WordsOf returns both, so RowsOf
// finds the row by either word, and MaxLimit reads the partner's controller maximum.
TRow Range(int low, int high, const char *title, const char *unit, S scale = S::Whole)
{
    TRow r = Slider(low, title, unit, scale);
    r.kind = K::Range;
    r.partner = high;
    return r;
}

// when is set again because the Slider call above leaves it at Always.
TRow List(int k, const char *title, QList<const char *> items, W when = W::Always)
{
    TRow r = Slider(k, title);
    r.kind = K::List;
    r.items = std::move(items);
    r.when = when;
    return r;
}

// The item list stays empty; Items takes the texts from source instead, and Title appends suffix
// after the translated title.
TRow Names(int k, const char *title, TItemSource source, const QString &suffix = {})
{
    TRow r = List(k, title, {});
    r.itemSource = source;
    r.titleSuffix = suffix;
    return r;
}

// With zeroBased set, a stored 0 is option 1: for word 88 a stored 0 shows the first frequency
// text and 1 the second.
TRow Radio(int k, const char *title, QList<const char *> texts, bool zeroBased = false, W when = W::Always)
{
    TRow r = List(k, title, std::move(texts), when);
    r.kind = K::Radio;
    r.zeroBased = zeroBased;
    return r;
}

TRow Check(int k, const char *text)
{
    TRow r = Slider(k, text);
    r.kind = K::Check;
    return r;
}

// Several BitCheck rows can share one word, as the sensor-fault stops do with bits 0, 1 and 2 on
// three pages; FormatValue and Differs look only at this row's bit.
TRow BitCheck(int k, int bit, const char *text)
{
    TRow r = Check(k, text);
    r.kind = K::BitCheck;
    r.bit = bit;
    return r;
}

// The list form of the day selection; each schedule page also adds a WeekDays row on the same
// word, and the two when values exclude each other, so only one is shown.
TRow Days(int k, QList<const char *> choices, W whenList)
{
    return List(k, TextoFixo("Dias de Operação"), std::move(choices), whenList);
}

TRow WeekDays(int k)
{
    TRow r = List(k, TextoFixo("Dias de Operação"), kDayNames, W::DarkDisplay);
    r.kind = K::WeekDays;
    return r;
}

TRow When(TRow r, W when)
{
    r.when = when;
    return r;
}

// Parameter 134: a stop flag per sensor fault, each on its own page.
constexpr int kSensorFaultStops = 134;

// Returns the rows of one tree entry, in page order; any name it does not match yields no rows.
// Where a page lists one word twice, the two rows carry opposite conditions (small/large
// generator, CorvelF or not, dark/light display), so for any set exactly one of them is shown.
QList<TRow> PageRows(const QString &entry)
{
    const QString e = entry;
    // On a small generator the rating is capped at a stored 40 with multiplier 1; on a large one
    // each step is 5, so a stored 20 reads 100 kVA.
    if (e == u"gerador") {
        return {
            When(Limited(Slider(87, TextoFixo("Potência Nominal"), " kVA"), 40), W::SmallGenerator),
            Slider(87, TextoFixo("Potência Nominal"), " kVA", S::Whole, 5, W::LargeGenerator),
            Seconds(86, TextoFixo("Tempo Supervisão de Falhas")),
            Range(9, 12, TextoFixo("Faixa de Tensão"), " V"),
            Seconds(10, TextoFixo("Alarme SubTensão")),
            Radio(11, TextoFixo("Ação SubTensão"), kActions),
            Seconds(13, TextoFixo("Alarme SobreTensão")),
            Radio(14, TextoFixo("Ação SobreTensão"), kActions),
            Radio(88, TextoFixo("Frequência Nominal"), {TextoFixo("50Hz"), TextoFixo("60Hz")}, true, W::DarkDisplay),
            Range(18, 21, TextoFixo("Faixa de Frequência"), " Hz", S::Tenths),
            Seconds(19, TextoFixo("Alarme SubFrequência")),
            Radio(20, TextoFixo("Ação SubFrequência"), kActions),
            Seconds(22, TextoFixo("Alarme SobreFrequência")),
            Radio(23, TextoFixo("Ação SobreFrequência"), kActions),
            List(17, TextoFixo("Tipo de Chave de Grupo"), kSwitchTypes, W::SwitchTypeSelectable),
            Seconds(15, TextoFixo("Tempo Liga CGR")),
            List(16, TextoFixo("Confirmação de CGR Ligada"), kConfirmations, W::GeneratorConfirmation),
            When(Limited(Slider(26, TextoFixo("Carga Máxima"), " A"), 100), W::SmallGenerator),
            Slider(26, TextoFixo("Carga Máxima"), " A", S::Whole, 5, W::LargeGenerator),
            Seconds(27, TextoFixo("Alarme SobreCarga")),
            Radio(28, TextoFixo("Ação Sobrecarga"), kActions),
        };
    }
    if (e == u"rede") {
        return {
            Range(1, 3, TextoFixo("Faixa de Tensão"), " V"),
            Seconds(2, TextoFixo("Alarme SubTensão")),
            Seconds(4, TextoFixo("Alarme SobreTensão")),
            List(7, TextoFixo("Tipo de Chave de Rede"), kSwitchTypes, W::SwitchTypeSelectable),
            Seconds(5, TextoFixo("Tempo Liga CRD")),
            List(6, TextoFixo("Confirmação de CRD Ligada"), kConfirmations, W::MainsConfirmation),
            Seconds(8, TextoFixo("Tempo de Transição Gerador-Rede")),
        };
    }
    // Engine types come from the controller's name store, not a fixed list.
    if (e == u"TreeMotor") {
        return {
            Names(29, TextoFixo("Tipo de Motor"), TItemSource::EngineNames),
            Seconds(86, TextoFixo("Tempo Supervisão de Falhas")),
            List(34, TextoFixo("Marcha-Lenta"),
                 {TextoFixo("Desativada"), TextoFixo("Somente na Partida"), TextoFixo("Somente na Parada"),
                  TextoFixo("Na Partida e na Parada")}),
            Seconds(30, TextoFixo("Espera para Partir")),
            Slider(31, TextoFixo("Tentativas de Partida")),
            Seconds(32, TextoFixo("Tempo de Partida")),
            Seconds(33, TextoFixo("Intervalo entre Partidas")),
            Seconds(35, TextoFixo("Pré-Resfriamento")),
            Seconds(61, TextoFixo("Tempo de Parada")),
        };
    }
    // Word 90 chosen here decides every SmallGenerator and LargeGenerator row: a stored 1 (first
    // option) means small.
    if (e == u"porte")
        return {Radio(90, "", {TextoFixo("Até 40 kVA"), TextoFixo("Maior que 40 kVA")})};
    if (e == u"TreeSupervAC")
        return {List(24, TextoFixo("Supervisão AC"), {TextoFixo("Monofásica"), TextoFixo("Trifásica")})};
    // Current transformers: primary amperes over 5, so a stored 100 reads 500/5A.
    const auto ratio = [](int k, const char *title) -> QList<TRow> {
        // The small variant caps the stored value at 20, so it reaches at most 100/5A.
        return {When(Limited(Slider(k, title, "/5A", S::Whole, 5), 20), W::SmallGenerator),
                Slider(k, title, "/5A", S::Whole, 5, W::LargeGenerator)};
    };
    if (e == u"tcCarga")
        return ratio(25, TextoFixo("TCs da Carga"));
    if (e == u"TcRede")
        return ratio(96, TextoFixo("TC da Rede"));
    if (e == u"tcGerador")
        return ratio(97, TextoFixo("TCs do Gerador"));
    if (e == u"treeTemp") {
        // On non-CorvelF models the preheat row also carries bit 0 of word 64 as a check box;
        // WordsOf lists 64 as well, so RowsOf(64) finds this row.
        TRow preheat = Slider(63, TextoFixo("Temperatura do Pré-Aquecedor"), "°C", S::Whole, 1, W::NotCorvelF);
        preheat.kind = K::SliderExt;
        preheat.partner = 64;
        preheat.bit = 0;
        preheat.checkText = TextoFixo("Permitir carga com motor frio");
        return {
            Slider(63, TextoFixo("Temperatura do Pré-Aquecedor"), "°C", S::Whole, 1, W::CorvelF),
            preheat,
            Slider(65, TextoFixo("Temperatura Máxima"), "°C"),
            Seconds(66, TextoFixo("Alarme Alta Temperatura")),
            Radio(67, TextoFixo("Ação Alta Temperatura"), kActions, false, W::NotCorvelF),
            BitCheck(kSensorFaultStops, 2, TextoFixo("Parar por \"Erro no Sensor de Temperatura\"")),
        };
    }
    if (e == u"TreeWaterLevel") {
        return {Radio(54, TextoFixo("Ação Baixo Nível de Água"),
                      {TextoFixo("Resfriar e parar"), TextoFixo("Parar imediatamente")})};
    }
    if (e == u"treePress") {
        return {
            Slider(69, TextoFixo("Pressão do Óleo Mínima"), " bar", S::Tenths),
            Seconds(70, TextoFixo("Alarme Baixa Pressão do Óleo")),
            Radio(71, TextoFixo("Ação Baixa Pressão do Óleo"), kActions, false, W::NotCorvelF),
            BitCheck(kSensorFaultStops, 1, TextoFixo("Parar por \"Erro no sensor de Pressão de Óleo\"")),
        };
    }
    if (e == u"treeLevel") {
        // Fuel levels are kept in 5 % steps. The stop on critical fuel is a
        // cool-down stop on most models, an immediate one on CorvelF.
        return {
            Slider(74, TextoFixo("Nível de Combustível Baixo"), "%", S::Whole, 5),
            Radio(75, TextoFixo("Ação Nível Baixo"), {TextoFixo("Aviso"), TextoFixo("Transferir Combustível")}),
            Slider(76, TextoFixo("Nível de Combustível Crítico"), "%", S::Whole, 5),
            Radio(77, TextoFixo("Ação Nível Crítico"), {TextoFixo("Nenhuma Ação"), TextoFixo("Parar Imediatamente")},
                  true, W::CorvelF),
            Radio(77, TextoFixo("Ação Nível Crítico"), {TextoFixo("Nenhuma Ação"), TextoFixo("Resfriar e Parar")},
                  true, W::NotCorvelF),
            Slider(73, TextoFixo("Tanque Cheio (Parar a transferência de combustível)"), "%", S::Whole, 5),
            Check(78, TextoFixo("Permitir sensor de nível de combustível J1939")),
        };
    }
    if (e == u"TreeRpm") {
        // CorvelF cannot take the speed from the generator frequency.
        return {
            List(79, TextoFixo("Sensor de Velocidade"), {TextoFixo("Desativado"), TextoFixo("Pickup Magnético")},
                 W::CorvelF),
            List(79, TextoFixo("Sensor de Velocidade"),
                 {TextoFixo("Frequência do Gerador"), TextoFixo("Pickup Magnético")}, W::NotCorvelF),
            Slider(80, TextoFixo("Número de Dentes na Cremalheira")),
            Slider(81, TextoFixo("Velocidade Máxima"), " Rpm", S::Whole, 5),
            Slider(82, TextoFixo("Velocidade de corte do Arranque"), " Rpm", S::Whole, 5),
            BitCheck(kSensorFaultStops, 0, TextoFixo("Parar por \"Perda de Sinal do PickUp\"")),
        };
    }
    // Schedules: minutes since midnight; the days are a bit each on the
    // dark-display variant, a list on the others.
    const auto day = [](TRow r) {
        // 1439 is the last minute of a day (24 × 60 − 1); setting both limits keeps MinLimit and
        // MaxLimit from reading the controller's limits.
        r.minLimit = 0;
        r.maxLimit = 1439;
        return r;
    };
    if (e == u"ponta") {
        return {day(Range(119, 120, TextoFixo("Horário de Partida e Parada"), "", S::Minutes)), WeekDays(121),
                Days(121, kWorkdays, W::LightDisplay), Check(122, TextoFixo("Em caso de falha a Rede assume a carga"))};
    }
    if (e == u"periodica") {
        return {day(Range(123, 124, TextoFixo("Horário de Partida e Parada"), "", S::Minutes)), WeekDays(125),
                Days(125, kPeriodicDays, W::LightDisplay), Check(126, TextoFixo("Operar com carga"))};
    }
    if (e == u"servico") {
        return {day(Range(127, 128, TextoFixo("Horário de Serviço"), "", S::Minutes)), WeekDays(129),
                Days(129, kWorkdays, W::LightDisplay)};
    }
    if (e == u"manut1") {
        // A stored 25 is 250 running hours.
        return {Check(85, TextoFixo("Habilitar Manutenção Periódica")),
                List(83, TextoFixo("Intervalo entre as Revisões"),
                     {TextoFixo("Semestral"), TextoFixo("Anual"), TextoFixo("Por horas trabalhadas")}),
                Slider(84, TextoFixo("Intervalo em Horas Trabalhadas"), " Hs", S::Whole, 10)};
    }
    if (e == u"treeAts") {
        return {Seconds(inputs::kRemoteSupervision, TextoFixo("Tempo Supervisão de Falhas")),
                Seconds(inputs::kRemoteStartWait, TextoFixo("Espera para Partir")),
                Seconds(inputs::kRemotePreCooling, TextoFixo("Pré-Resfriamento"))};
    }
    // The number follows the six-character prefix, so "TreeEa12" gives 12; a non-numeric tail
    // gives 0 through QString::toInt.
    if (e.startsWith(u"TreeEa")) {
        const int n = e.mid(6).toInt();
        return {Names(inputs::FunctionParameter(n), TextoFixo("Entrada Auxiliar "), TItemSource::InputNames,
                      QString::number(n)),
                List(inputs::ModeParameter(n), TextoFixo("Modo de ativação"),
                     {TextoFixo("Fechar para Ativar"), TextoFixo("Abrir para Ativar")}),
                Seconds(inputs::DelayParameter(n), TextoFixo("Tempo para ativar"))};
    }
    if (e.startsWith(u"TreeSa")) {
        const int n = e.mid(6).toInt();
        return {Names(inputs::OutputParameter(n), TextoFixo("Saída Auxiliar "), TItemSource::OutputNames,
                      QString::number(n))};
    }
    // The sensor-type word is 90 plus the input number, so the tree entries TreeAn1 to TreeAn3 use
    // words 91 to 93.
    if (e.startsWith(u"TreeAn")) {
        const int n = e.mid(6).toInt();
        TRow type = List(90 + n, TextoFixo("Entrada Analógica "), kSensorTypes);
        type.titleSuffix = QString::number(n);
        return {type};
    }
    // The three full-scale rows share one word and differ only in unit and scale; IsShown picks
    // one by the stored use 1, 2 or 3, so a use of 0 shows none of them.
    if (e == u"EntrAn4") {
        TRow use = List(inputs::kInput4Use, TextoFixo("Entrada Analógica "),
                        {TextoFixo("Desativada"), TextoFixo("Sensor de Temperatura da Água"),
                         TextoFixo("Sensor de Pressão do Óleo"), TextoFixo("Sensor de Nível de Combustível")});
        use.titleSuffix = QStringLiteral("4");
        // The full scale's unit follows the use.
        const auto fullScale = [](const char *unit, S scale, W when) {
            TRow r = Slider(inputs::kInput4FullScale, TextoFixo("Fundo de Escala"), unit, scale, 1, when);
            r.minLimit = inputs::kFullScaleMin;
            r.maxLimit = inputs::kFullScaleMax;
            return r;
        };
        return {use,
                List(inputs::kInput4Signal, TextoFixo("Sinal"), {"0 - 5V", "0 - 10V", "4 - 20mA"}),
                fullScale("°C", S::Whole, W::Input4Temperature), fullScale(" bar", S::Tenths, W::Input4Pressure),
                fullScale("%", S::Whole, W::Input4Level)};
    }
    // Group nodes and pages with no parameter rows end here and add nothing to Rows().
    return {};
}

// Entries are listed in display order; an empty parent marks a top group, and each parent is named
// by a name added earlier. The numbered entries built in the loops carry the names that PageRows
// parses back into input numbers.
QList<TTreeEntry> BuildTree()
{
    QList<TTreeEntry> t;
    const auto add = [&t](const char *name, const char *parent, const char *title, const QString &suffix = {}) {
        t.append({QLatin1String(name), QLatin1String(parent), title, suffix});
    };
    add("modulo", "", TextoFixo("Controlador"));
    add("Custom", "modulo", TextoFixo("Customizar display"));
    add("TreeRel", "modulo", TextoFixo("Sincronizar relógio com PC"));
    add("Skyhold", "modulo", TextoFixo("Configurar Wi-Fi"));
    add("SNMP", "modulo", nullptr); // the same in every language
    add("treeNotif", "modulo", TextoFixo("Lista de Eventos"));
    add("code", "modulo", TextoFixo("Enviar código"));
    add("Fabricantes", "modulo", TextoFixo("Fabricantes"));

    add("Param", "", TextoFixo("Parametrização"));
    add("porte", "Param", TextoFixo("Porte do Gerador"));
    add("tcCarga", "Param", TextoFixo("Relação de TC"));
    add("TreeSupervAC", "Param", TextoFixo("Supervisão das Fases"));
    add("rede", "Param", TextoFixo("Rede"));
    add("gerador", "Param", TextoFixo("Gerador"));
    add("treeAts", "Param", TextoFixo("Comando Remoto"));
    add("motor", "Param", TextoFixo("Motor"));
    add("TreeMotor", "motor", TextoFixo("Funcionamento"));
    add("treeTemp", "motor", TextoFixo("Temperatura da Água"));
    add("TreeWaterLevel", "motor", TextoFixo("Nível de Água"));
    add("treePress", "motor", TextoFixo("Pressão do Óleo"));
    add("treeLevel", "motor", TextoFixo("Nível de Combustível"));
    add("TreeRpm", "motor", TextoFixo("Velocidade (Rpm)"));
    add("entradas", "Param", TextoFixo("Entradas Auxiliares"));
    for (int i = 1; i <= inputs::kAuxInputs; ++i)
        t.append({QStringLiteral("TreeEa%1").arg(i), QStringLiteral("entradas"), TextoFixo("Entrada Auxiliar "),
                  QString::number(i)});
    add("saidas", "Param", TextoFixo("Saídas Auxiliares"));
    for (int i = 1; i <= inputs::kAuxOutputs; ++i)
        t.append({QStringLiteral("TreeSa%1").arg(i), QStringLiteral("saidas"), TextoFixo("Saída Auxiliar "),
                  QString::number(i)});
    add("analogIn", "Param", TextoFixo("Entradas Analógicas"));
    // Only inputs 1 to 3 get a numbered sensor-type page; input 4 is added below with its own
    // page.
    for (int i = 1; i <= 3; ++i)
        t.append({QStringLiteral("TreeAn%1").arg(i), QStringLiteral("analogIn"), TextoFixo("Entrada Analógica "),
                  QString::number(i)});
    add("EntrAn4", "analogIn", TextoFixo("Entrada Analógica "), QStringLiteral("4"));
    add("analogOut", "Param", TextoFixo("Saídas Analógicas"));
    add("TcRede", "Param", TextoFixo("TC da Rede"));
    add("tcGerador", "Param", TextoFixo("TCs do Gerador"));
    add("ponta", "Param", TextoFixo("Horário de Ponta"));
    add("periodica", "Param", TextoFixo("Partida Periódica"));
    add("servico", "Param", TextoFixo("Horário de Serviço"));
    add("feriados", "Param", TextoFixo("Feriados"));
    add("manut", "Param", TextoFixo("Manutenção Periódica"));
    add("manut1", "manut", TextoFixo("Preferências"));
    add("manut2", "manut", TextoFixo("Manutenção realizada"));

    add("Logwf", "", TextoFixo("Log"));
    add("wf", "Logwf", TextoFixo("Falhas e Avisos"));
    add("eventos", "Logwf", TextoFixo("Eventos"));
    add("TreePwd", "", TextoFixo("Segurança"));
    add("protSenha", "TreePwd", TextoFixo("Proteção por senha"));
    return t;
}

QString YesNo(bool on)
{
    return on ? Traduzir(QStringLiteral("Sim")) : Traduzir(QStringLiteral("Não"));
}

// A negative or out-of-range index reads as 0 rather than failing, so every lookup through here
// tolerates short arrays.
quint16 Word(const TParamArray &a, int k)
{
    return k >= 0 && k < int(a.size()) ? a[size_t(k)] : 0;
}

// Copies at most inputs::kNames names into a fixed array; extra names are dropped and missing
// slots stay as empty strings before ReceivedNames applies last.
QStringList Received(const QStringList &names, int last)
{
    std::array<QString, inputs::kNames> held;
    for (int i = 0; i < names.size() && i < inputs::kNames; ++i)
        held[size_t(i)] = names[i];
    return inputs::ReceivedNames(held, last);
}

} // namespace

// A model word FindModel does not know gives an empty model name, which counts as not CorvelF in
// IsShown; the dark flag is bit 3 of the third capability word.
TSet SetOf(const TParameterFileData &data)
{
    const TModelRow *row = FindModel(data.Hold[hold::kModel]);
    return {data, row ? QLatin1String(row->name) : QString(), TestBit(data.Hold[hold::kCaps3], 3)};
}

TSet SetOf(const TController &controller)
{
    return {controller.ParameterSet(), controller.contrModel(), controller.blackModel()};
}

const QList<TTreeEntry> &Tree()
{
    // Built on the first call only; FindEntry and Rows hand out pointers into this list.
    static const QList<TTreeEntry> tree = BuildTree();
    return tree;
}

// Linear search returning the first entry with that name, or null if none matches.
const TTreeEntry *FindEntry(const QString &name)
{
    for (const TTreeEntry &e : Tree())
        if (e.name == name)
            return &e;
    return nullptr;
}

const QList<TRow> &Rows()
{
    // Rows follow tree order, then page order, which sets which row RowOf returns first; PageRows
    // leaves entry unset, so it is filled in here.
    static const QList<TRow> rows = [] {
        QList<TRow> all;
        for (const TTreeEntry &e : Tree()) {
            for (TRow r : PageRows(e.name)) {
                r.entry = e.name;
                all << r;
            }
        }
        return all;
    }();
    return rows;
}

// Range and SliderExt rows cover two words; every other kind covers only its index.
QList<int> WordsOf(const TRow &row)
{
    if (row.kind == K::Range || row.kind == K::SliderExt)
        return {row.index, row.partner};
    return {row.index};
}

// Returns every row touching word k, shown or not: word 86 appears on two pages, and the
// sensor-fault stop word on three.
QList<const TRow *> RowsOf(int k)
{
    QList<const TRow *> out;
    for (const TRow &r : Rows())
        if (WordsOf(r).contains(k))
            out << &r;
    return out;
}

// Maps each condition to a test on the set: model name, dark flag, capability bits in the hold
// words, or parameter values the pages themselves set.
bool IsShown(const TRow &row, const TSet &set)
{
    const auto &h = set.data.Hold;
    const auto &p = set.data.Parametro;
    switch (row.when) {
    case W::Always: return true;
    case W::CorvelF: return set.model == u"CorvelF";
    case W::NotCorvelF: return set.model != u"CorvelF";
    case W::DarkDisplay: return set.dark;
    case W::LightDisplay: return !set.dark;
    case W::SwitchTypeSelectable: return TestBit(h[hold::kCaps2], 15);
    case W::MainsConfirmation: return TestBit(h[hold::kCaps1], 1);
    case W::GeneratorConfirmation: return TestBit(h[hold::kCaps1], 3);
    // Any value other than 1, including 0, counts as a large generator.
    case W::SmallGenerator: return p[90] == 1;
    case W::LargeGenerator: return p[90] != 1;
    case W::Input4Temperature: return p[size_t(inputs::kInput4Use)] == 1;
    case W::Input4Pressure: return p[size_t(inputs::kInput4Use)] == 2;
    case W::Input4Level: return p[size_t(inputs::kInput4Use)] == 3;
    }
    // Reached only for a condition value outside the cases above.
    return true;
}

// Takes the first shown row in Rows() order: word 86 gives the generator page's row, since that
// page comes before the engine page in the tree.
const TRow *RowOf(int k, const TSet &set)
{
    for (const TRow *r : RowsOf(k))
        if (IsShown(*r, set))
            return r;
    return nullptr;
}

// Matches the row's index only, so a Range's upper word or a SliderExt's partner word finds
// nothing here.
const TRow *RowOn(const QString &entry, int k, const TSet &set)
{
    for (const TRow &r : Rows())
        if (r.entry == entry && r.index == k && IsShown(r, set))
            return &r;
    return nullptr;
}

// A BitCheck compares only its bit, so a change to another stop bit in the shared word does not
// mark this row; a SliderExt compares its value word and one bit of the partner. Other kinds
// compare every word, then the shown text.
bool Differs(const TRow &row, const TSet &a, const TSet &b)
{
    const auto &pa = a.data.Parametro;
    const auto &pb = b.data.Parametro;
    if (row.kind == K::BitCheck)
        return TestBit(Word(pa, row.index), row.bit) != TestBit(Word(pb, row.index), row.bit);
    if (row.kind == K::SliderExt) {
        return Word(pa, row.index) != Word(pb, row.index) ||
               TestBit(Word(pa, row.partner), row.bit) != TestBit(Word(pb, row.partner), row.bit);
    }
    for (int k : WordsOf(row))
        if (Word(pa, k) != Word(pb, k))
            return true;
    // Names are part of what a list shows.
    return FormatValue(row, a) != FormatValue(row, b);
}

QString Title(const TRow &row)
{
    return Traduzir(QString::fromUtf8(row.title)) + row.titleSuffix;
}

QStringList Items(const TRow &row, const TSet &set)
{
    const auto &h = set.data.Hold;
    switch (row.itemSource) {
    case TItemSource::EngineNames: {
        // The controller's own engine-type names, in their order; the list
        // never runs past the names the store holds.
        QStringList engines;
        // Caps the name count at 50 and reads indexes 0 through last inclusive, so at most 51
        // names; an index the store lacks gives an empty string through QList::value.
        const int last = std::min<int>(h[hold::kEngineNames], 50);
        for (int i = 0; i <= last; ++i)
            engines << set.data.StringMot.value(i);
        return engines;
    }
    case TItemSource::InputNames: return Received(set.data.StringEA, h[hold::kInputNames]);
    case TItemSource::OutputNames: return Received(set.data.StringSA, h[hold::kOutputNames]);
    case TItemSource::Fixed: break;
    }
    QStringList shown;
    for (const char *item : row.items)
        shown << Traduzir(QString::fromUtf8(item));
    return shown;
}

int MinLimit(const TRow &row, const TSet &set)
{
    return row.minLimit != kFromController ? row.minLimit : Word(set.data.minVal, row.index);
}

int MaxLimit(const TRow &row, const TSet &set)
{
    // A row with its own maximum skips the controller's; a Range reads the controller's maximum
    // for its upper word.
    if (row.maxLimit != kFromController)
        return row.maxLimit;
    return Word(set.data.maxVal, row.kind == K::Range ? row.partner : row.index);
}

QString SliderText(qint64 stored, const QString &unit, TDisplayKind scale, int mux)
{
    // A mux of zero or less is treated as 1; in the maintenance page a stored 25 with mux 10 shows
    // 250. The unit is appended with no space, so units that want one begin with it.
    QString text = FormatDisplayValue(stored * (mux <= 0 ? 1 : mux), scale);
    if (KindShowsUnit(scale))
        text += unit;
    return text;
}

QString RangeText(qint64 stored, const QString &unit, TDisplayKind scale)
{
    // The space goes in here; FormatValue trims the unit first, so " V" becomes "V" and gets
    // exactly one space.
    QString text = FormatDisplayValue(stored, scale);
    if (KindShowsUnit(scale) && !unit.isEmpty())
        text += u' ' + unit;
    return text;
}

QString FormatValue(const TRow &row, const TSet &set)
{
    const auto &p = set.data.Parametro;
    const int v = Word(p, row.index);
    switch (row.kind) {
    case K::Slider: return SliderText(v, row.unit, row.scale, row.mux);
    case K::SliderExt:
        return SliderText(v, row.unit, row.scale, row.mux) + QStringLiteral("; ") +
               Traduzir(QString::fromUtf8(row.checkText)) + QStringLiteral(": ") +
               YesNo(TestBit(Word(p, row.partner), row.bit));
    case K::Range:
        return RangeText(v, row.unit.trimmed(), row.scale) + QStringLiteral(" – ") +
               RangeText(Word(p, row.partner), row.unit.trimmed(), row.scale);
    case K::List: {
        const QStringList items = Items(row, set);
        // A value past the end of the list shows as its number.
        return v < items.size() ? items[v] : QString::number(v);
    }
    case K::Radio: {
        const int option = v + (row.zeroBased ? 1 : 0);
        // Only options 1 and 2 are named; with zeroBased a stored 0 becomes option 1, so stored 1
        // shows the second text.
        return option == 1 || option == 2 ? Traduzir(QString::fromUtf8(row.items[option - 1])) : QString::number(v);
    }
    case K::Check: return YesNo(v == 1);
    case K::BitCheck: return YesNo(TestBit(v, row.bit));
    case K::WeekDays: {
        QStringList days;
        for (int d = 0; d < row.items.size(); ++d)
            if (TestBit(v, d))
                days << Traduzir(QString::fromUtf8(row.items[d]));
        // No set bit shows a dash instead of an empty string.
        return days.isEmpty() ? QStringLiteral("—") : days.join(QLatin1Char(' '));
    }
    }
    // Reached only for a kind outside the cases above.
    return QString::number(v);
}

QString EntryPath(const QString &name)
{
    const auto titleOf = [](const TTreeEntry &e) {
        // An entry with no title shows its name instead.
        return (e.title ? Traduzir(QString::fromUtf8(e.title)) : e.name) + e.suffix;
    };
    const TTreeEntry *e = FindEntry(name);
    // An unknown name comes back unchanged.
    if (!e)
        return name;
    // "TreeEa3" has parent "entradas", whose parent is not empty, so it yields the group title,
    // the separator, then the entry title with suffix 3; "rede" sits under a top group and yields
    // its own title only.
    const TTreeEntry *parent = FindEntry(e->parent);
    // The top groups (controller, settings, log) say nothing a page title does not.
    if (!parent || parent->parent.isEmpty())
        return titleOf(*e);
    return titleOf(*parent) + QStringLiteral(" › ") + titleOf(*e);
}

bool EntryShown(const QString &name, const TSet &set)
{
    TFeatureSet features;
    // Features are derived from the hold words with a default identity.
    IdentifyModel(set.data.Hold.data(), TIdentity{}, features);
    // Walks from the entry up through its ancestors; if any of them is hidden or disabled, the
    // page is hidden.
    for (const TTreeEntry *e = FindEntry(name); e; e = FindEntry(e->parent)) {
        if (!features.isVisible(e->name) || !features.isEnabled(e->name))
            return false;
    }
    // An unknown name skips the loop and is reported as not shown.
    return FindEntry(name) != nullptr;
}

} // namespace catalogue
