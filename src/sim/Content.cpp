#include "Content.h"

#include "RegisterText.h"
#include "Registers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tessel::sim {

namespace {

using Words = std::vector<std::uint16_t>;

// ---- name lists -------------------------------------------------------------

// A name in the controller's three display languages: Portuguese, English, Spanish.
struct NameText {
    const char* pt;
    const char* en;
    const char* es;

    const char* in(std::size_t language) const { return language == 1 ? en : language == 2 ? es : pt; }
};

const NameText kInputFunctions[] = {
    {"Sem Função", "No Function", "Sin Función"},
    {"Parada de Emergência", "Emergency Stop", "Parada de Emergencia"},
    {"Baixa Pressão do Óleo", "Low Oil Pressure", "Baja Presión de Aceite"},
    {"Alta Temperatura", "High Temperature", "Alta Temperatura"},
    {"Baixo Nível de Água", "Low Coolant Level", "Bajo Nivel de Agua"},
    {"Nível de Combustível Baixo", "Low Fuel Level", "Nivel de Combustible Bajo"},
    {"Nível Combustível Crítico", "Critical Fuel Level", "Nivel Combustible Crítico"},
    {"Defeito no Carregador", "Charger Failure", "Falla del Cargador"},
    {"Partida Remota", "Remote Start", "Arranque Remoto"},
    {"Parada Remota", "Remote Stop", "Parada Remota"},
    {"Inibir Partida", "Inhibit Start", "Inhibir Arranque"},
    {"Modo Automático Remoto", "Remote Auto Mode", "Modo Automático Remoto"},
    {"Reset de Falhas", "Fault Reset", "Reinicio de Fallas"},
    {"Horário de Ponta Externo", "External Peak Hours", "Horario Punta Externo"},
    {"Falha na Refrigeração", "Cooling Failure", "Falla de Refrigeración"},
};

const NameText kOutputFunctions[] = {
    {"Sem Função", "No Function", "Sin Función"},
    {"Alarme Geral", "General Alarm", "Alarma General"},
    {"Falha Geral", "General Fault", "Falla General"},
    {"Motor em Funcionamento", "Engine Running", "Motor en Marcha"},
    {"Pré-Aquecimento", "Preheating", "Precalentamiento"},
    {"Solenoide de Parada", "Stop Solenoid", "Solenoide de Parada"},
    {"Bomba de Combustível", "Fuel Pump", "Bomba de Combustible"},
    {"Gerador em Carga", "Generator on Load", "Generador en Carga"},
    {"Rede em Carga", "Mains on Load", "Red en Carga"},
    {"Marcha-Lenta", "Idle Speed", "Ralentí"},
    {"Sirene", "Siren", "Sirena"},
    {"Ventilação da Sala", "Room Ventilation", "Ventilación de la Sala"},
};

// Index 0 is the conventional engine; the others talk to an engine control unit.
const NameText kEngineTypes[] = {
    {"Convencional", "Conventional", "Convencional"},
    {"Eletrônico J1939", "Electronic J1939", "Electrónico J1939"},
    {"J1939 com DM1", "J1939 with DM1", "J1939 con DM1"},
    {"J1939 Veloc. Fixa", "J1939 Fixed Speed", "J1939 Veloc. Fija"},
    {"J1939 Veloc. Var.", "J1939 Var. Speed", "J1939 Veloc. Var."},
    {"CAN Proprietário 1", "Proprietary CAN 1", "CAN Propietario 1"},
    {"CAN Proprietário 2", "Proprietary CAN 2", "CAN Propietario 2"},
    {"Injeção Mecânica", "Mechanical Injection", "Inyección Mecánica"},
    {"Gás Natural", "Natural Gas", "Gas Natural"},
    {"Biogás", "Biogas", "Biogás"},
};

// A list is read one name per start; Hold[13 + list] + 1 names are there. A list
// asked to be longer than the controller's own gets numbered names after them.
struct NameListKind {
    std::uint16_t first;
    std::uint16_t routedStarts;  // starts that belong to the list, used or not
    std::uint16_t registers;     // length of one name
    std::span<const NameText> names;
    NameText extraStem;
};

// Inputs, outputs, engine types, in the order of their counts in Hold.
const NameListKind kNameLists[] = {
    {reg::InputNames, 100, 15, kInputFunctions, {"Função Entrada", "Input Function", "Función Entrada"}},
    {reg::OutputNames, 100, 15, kOutputFunctions, {"Função Saída", "Output Function", "Función Salida"}},
    {reg::EngineNames, 39, 10, kEngineTypes, {"Motor Tipo", "Engine Type", "Tipo de Motor"}},
};

using NameCounts = std::array<std::uint16_t, std::size(kNameLists)>;

NameCounts nameCounts(const ControllerSetup& s)
{
    NameCounts counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const NameListKind& kind = kNameLists[i];
        const std::size_t wanted = s.lastName[i] ? std::size_t(*s.lastName[i]) + 1 : kind.names.size();
        counts[i] = static_cast<std::uint16_t>(std::min<std::size_t>(wanted, kind.routedStarts));
    }
    return counts;
}

void fillNameLists(RegisterMap& map, const NameCounts& counts)
{
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const NameListKind& kind = kNameLists[i];
        BlockList list{kind.first, kind.routedStarts, kind.registers, {}, {}};
        // The list in each display language; the suite shows whichever the controller answers.
        for (std::size_t language = 0; language < 3; ++language) {
            auto& entries = language == 0 ? list.entries : list.translated[language - 1];
            for (std::size_t n = 0; n < counts[i]; ++n) {
                const std::string name = n < kind.names.size()
                                             ? std::string(kind.names[n].in(language))
                                             : std::string(kind.extraStem.in(language)) + " " + std::to_string(n);
                entries.push_back(packText(name, kind.registers));
            }
        }
        map.addBlockList(std::move(list));
    }
}

// ---- parameters -------------------------------------------------------------

struct Param {
    std::uint16_t k, value, min, max;
};

// Parameters 1..105 with their limits. Times in seconds, voltages in volts,
// frequencies in tenths of a hertz, ratios as primary / 5, levels in 5 % steps,
// speeds in 5 rpm steps. Selections of a name get their upper limit from the list.
constexpr Param kLimitedParams[] = {
    {1, 190, 150, 220},  {2, 5, 0, 600},     {3, 245, 220, 300},  {4, 5, 0, 600},     // mains voltage band
    {5, 2, 0, 60},       {6, 0, 0, 2},       {7, 0, 0, 1},        {8, 3, 0, 300},     // mains breaker
    {9, 190, 150, 220},  {10, 10, 0, 600},   {11, 1, 1, 2},                           // generator under-voltage
    {12, 250, 220, 300}, {13, 5, 0, 600},    {14, 2, 1, 2},                           // generator over-voltage
    {15, 2, 0, 60},      {16, 0, 0, 2},      {17, 0, 0, 1},                           // generator breaker
    {18, 540, 450, 600}, {19, 10, 0, 600},   {20, 1, 1, 2},                           // under-frequency
    {21, 660, 600, 720}, {22, 5, 0, 600},    {23, 2, 1, 2},                           // over-frequency
    {24, 1, 0, 1},       {25, 40, 1, 400},   {26, 46, 1, 400},    {27, 10, 0, 600},   {28, 1, 1, 2},
    {29, 0, 0, 0},                                                     // engine type
    {30, 3, 0, 600},     {31, 3, 1, 10},     {32, 5, 1, 30},      {33, 10, 5, 120},   {34, 0, 0, 3},
    {35, 120, 0, 1800},
    // Auxiliary inputs 1..6: function, activation mode, delay.
    {36, 1, 0, 0}, {37, 1, 0, 1}, {38, 0, 0, 300},   // emergency stop, opens to activate
    {39, 2, 0, 0}, {40, 0, 0, 1}, {41, 2, 0, 300},   // low oil pressure
    {42, 3, 0, 0}, {43, 0, 0, 1}, {44, 2, 0, 300},   // high temperature
    {45, 8, 0, 0}, {46, 0, 0, 1}, {47, 1, 0, 300},   // remote start
    {48, 0, 0, 0}, {49, 0, 0, 1}, {50, 0, 0, 300},
    {51, 0, 0, 0}, {52, 0, 0, 1}, {53, 0, 0, 300},
    {54, 1, 1, 2},
    // Auxiliary outputs 1..6.
    {55, 1, 0, 0}, {56, 3, 0, 0}, {57, 4, 0, 0},
    {58, 0, 0, 0}, {59, 0, 0, 0}, {60, 0, 0, 0},
    {61, 15, 5, 120},    {62, 180, 0, 1800},
    {63, 40, 20, 60},    {64, 0, 0, 1},      {65, 95, 80, 110},   {66, 5, 0, 60},     {67, 1, 1, 2},
    {68, 30, 0, 120},
    {69, 15, 5, 40},     {70, 3, 0, 60},     {71, 2, 1, 2},       {72, 10, 0, 60},
    {73, 19, 10, 20},    {74, 5, 1, 20},     {75, 1, 1, 2},       {76, 2, 0, 20},     {77, 1, 0, 1},
    {78, 0, 0, 1},       {79, 0, 0, 1},      {80, 118, 20, 250},  {81, 414, 300, 500}, {82, 100, 40, 200},
    {83, 1, 0, 2},       {84, 25, 10, 100},  {85, 1, 0, 1},       {86, 10, 0, 60},
    {87, 30, 1, 400},    {88, 1, 0, 1},      {89, 0, 0, 1},       {90, 2, 1, 2},      // 150 kVA, 60 Hz, large
    {91, 2, 0, 6},       {92, 3, 0, 6},      {93, 6, 0, 6},                           // custom temp, 0-10 bar, custom level
    {94, 0, 0, 1},       {95, 60, 0, 600},   {96, 40, 1, 400},    {97, 40, 1, 400},
    {98, 1, 1, 247},     {99, 2, 0, 9},      {100, 30, 0, 300},   {101, 0, 0, 1},     {102, 5, 0, 60},
    {103, 240, 0, 1440}, {104, 0, 0, 1},     {105, 10, 0, 100},
};

// Schedule days: an index into a list on the light variants, a day bit set on the dark ones.
struct Days {
    std::uint16_t listIndex, dayMask;
};
constexpr Days kPeakDays{1, 0x3E};     // Monday to Friday
constexpr Days kPeriodicDays{3, 0x04}; // Tuesday
constexpr Days kServiceDays{2, 0x7E};  // Monday to Saturday

// Parameters that select a name: engine type, the six input functions, the six output functions.
constexpr std::uint16_t kEngineTypeParam = 29;
constexpr std::uint16_t kFirstInputFunction = 36, kInputStride = 3;
constexpr std::uint16_t kFirstOutputFunction = 55;
constexpr int kAuxPoints = 6;

void fillParameters(RegisterMap& map, bool dark, const NameCounts& names)
{
    Words values(reg::ParameterCount + 1, 0), mins(reg::LimitCount + 1, 0), maxs(reg::LimitCount + 1, 0);
    for (const Param& p : kLimitedParams) {
        values[p.k] = p.value;
        mins[p.k] = p.min;
        maxs[p.k] = p.max;
    }
    // A selection never points past the list the controller sends; one that would is
    // reset to the first name (no function, conventional engine).
    const auto selects = [&](std::uint16_t k, std::uint16_t count) {
        maxs[k] = static_cast<std::uint16_t>(count - 1);
        if (values[k] > maxs[k])
            values[k] = 0;
    };
    selects(kEngineTypeParam, names[2]);
    for (int n = 0; n < kAuxPoints; ++n) {
        selects(static_cast<std::uint16_t>(kFirstInputFunction + kInputStride * n), names[0]);
        selects(static_cast<std::uint16_t>(kFirstOutputFunction + n), names[1]);
    }
    const auto days = [dark](Days d) { return dark ? d.dayMask : d.listIndex; };
    values[119] = 17 * 60 + 30;  // peak hours 17:30 .. 21:30
    values[120] = 21 * 60 + 30;
    values[121] = days(kPeakDays);
    values[122] = 1;
    values[123] = 10 * 60;       // periodic start 10:00 .. 10:15, without load
    values[124] = 10 * 60 + 15;
    values[125] = days(kPeriodicDays);
    values[127] = 7 * 60;        // service hours 07:00 .. 18:00
    values[128] = 18 * 60;
    values[129] = days(kServiceDays);
    values[130] = 0x7FFF;        // reported events: all but the reserved codes 15, 33, 51..63
    values[131] = 0xFFFF;
    values[132] = 0xFFFD;
    values[133] = 0x0007;
    values[134] = 0x0005;        // stop on pickup loss and on temperature sensor error
    values[136] = 2;             // analog input 4 unused, 4-20 mA, full scale 100
    values[137] = 100;
    map.define(reg::Parameters + 1, std::span(values).subspan(1), Access::ReadWrite);
    map.define(reg::MinLimits + 1, std::span(mins).subspan(1), Access::Read);
    map.define(reg::MaxLimits + 1, std::span(maxs).subspan(1), Access::Read);
}

// ---- sensor curves (tenths of an ohm per point) -----------------------------

void fillCurves(RegisterMap& map)
{
    Words curves;
    for (int i = 0; i < reg::CurvePoints; ++i)  // temperature 0..120 °C: resistance falls as it warms
        curves.push_back(static_cast<std::uint16_t>(std::lround(10 * (850.0 * std::exp(-0.028 * 5 * i) + 15.0))));
    for (int i = 0; i < reg::CurvePoints; ++i)  // pressure 0..12 bar
        curves.push_back(static_cast<std::uint16_t>(std::lround(10 * (10.0 + 16.5 * 0.5 * i))));
    for (int i = 0; i < reg::CurvePoints; ++i)  // level 0..120 %
        curves.push_back(static_cast<std::uint16_t>(std::lround(10 * (3.0 + 1.8 * 5 * i))));
    map.define(reg::Curves, curves, Access::ReadWrite);
}

// ---- holidays -----------------------------------------------------------------

constexpr std::uint16_t holiday(int day, int month) { return static_cast<std::uint16_t>(day + 32 * month); }

void fillHolidays(RegisterMap& map)
{
    Words words(reg::HolidayCount, 0);
    const std::uint16_t dates[] = {holiday(1, 1),   holiday(21, 4),  holiday(1, 5),   holiday(7, 9),
                                   holiday(12, 10), holiday(2, 11),  holiday(15, 11), holiday(25, 12)};
    std::copy(std::begin(dates), std::end(dates), words.begin());
    words[15] = 0x0003;  // no peak-hour operation and no periodic start on holidays
    words[16] = std::size(dates);
    map.define(reg::Holidays, words, Access::ReadWrite);
}

// ---- logs ---------------------------------------------------------------------

// A log record is the controller's clock in seconds since 1970; its seconds field
// carries the message code.
std::uint32_t logTime(int y, unsigned mo, unsigned d, int h, int mi, int code)
{
    using namespace std::chrono;
    const sys_days day = year{y} / month{mo} / std::chrono::day{d};
    return static_cast<std::uint32_t>(day.time_since_epoch() / seconds{1}) + h * 3600 + mi * 60 + code;
}

Words record(std::uint32_t t) { return {static_cast<std::uint16_t>(t >> 16), static_cast<std::uint16_t>(t & 0xFFFF)}; }

struct Measurements {
    std::uint16_t rpm, temp, oil, fuel;
    bool onLoad;
};

Words snapshot(const Measurements& m)
{
    Words w(reg::SnapshotLength, 0);
    w[0] = m.rpm;
    w[1] = m.temp;
    w[2] = m.oil;
    w[3] = m.fuel;
    if (m.onLoad) {
        const std::uint16_t electrical[] = {3806, 3811, 3799, 2198, 2201, 2193, 1496, 1471, 1518, 600};
        std::copy(std::begin(electrical), std::end(electrical), w.begin() + 4);
    }
    w[14] = 268;  // battery, tenths of a volt
    return w;
}

struct FaultRecord {
    std::uint32_t time;
    Measurements at;
};

BlockList recordList(std::uint16_t first, std::uint16_t capacity, const std::vector<std::uint32_t>& times)
{
    BlockList list{first, static_cast<std::uint16_t>(capacity + 1), 2, {}};
    for (std::uint32_t t : times)
        list.entries.push_back(record(t));
    list.entries.resize(capacity, Words(2, 0));
    return list;
}

// Header: write pointer in the high byte and count in the low byte of word 0,
// log size in the low byte of word 1.
void fillLogHeader(RegisterMap& map, std::uint16_t at, std::size_t count, std::uint16_t capacity)
{
    const std::uint16_t pointer = static_cast<std::uint16_t>(count % capacity);
    const Words header = {static_cast<std::uint16_t>((pointer << 8) | count), static_cast<std::uint16_t>(capacity & 0xFF)};
    map.define(at, header, Access::Read);
}

void fillLogs(RegisterMap& map)
{
    constexpr std::uint16_t faultCapacity = 100, eventCapacity = 200;
    // Oldest first; slot s holds record s.
    const FaultRecord faults[] = {
        {logTime(2023, 11, 3, 14, 2, 10), {0, 31, 0, 72, false}},     // start failure
        {logTime(2023, 12, 18, 9, 41, 37), {1800, 84, 410, 24, true}}, // low fuel (warning)
        {logTime(2024, 1, 5, 16, 20, 17), {1802, 104, 380, 61, true}}, // high temperature
        {logTime(2024, 1, 5, 16, 35, 36), {0, 66, 0, 60, false}},      // battery low (warning)
        {logTime(2024, 1, 12, 7, 58, 1), {1796, 79, 425, 58, true}},   // emergency stop
        {logTime(2024, 1, 14, 22, 10, 33), {1800, 81, 420, 70, true}}, // maintenance due (warning)
    };
    std::vector<std::uint32_t> faultTimes;
    // Snapshot e belongs to the e-th newest record.
    BlockList snapshots{reg::Snapshots, faultCapacity, reg::SnapshotLength, {}};
    for (const FaultRecord& f : faults)
        faultTimes.push_back(f.time);
    for (auto it = std::rbegin(faults); it != std::rend(faults); ++it)
        snapshots.entries.push_back(snapshot(it->at));
    snapshots.entries.resize(faultCapacity, Words(reg::SnapshotLength, 0));

    const std::vector<std::uint32_t> eventTimes = {
        logTime(2024, 1, 8, 10, 15, 2),   // parameters set
        logTime(2024, 1, 8, 10, 16, 1),   // clock set
        logTime(2024, 1, 10, 17, 30, 29), // genset started
        logTime(2024, 1, 10, 17, 31, 20), // genset on load
        logTime(2024, 1, 10, 21, 30, 18), // mains on load
        logTime(2024, 1, 10, 21, 33, 37), // genset stopped
        logTime(2024, 1, 12, 7, 58, 36),  // stop by fault
        logTime(2024, 1, 12, 8, 20, 43),  // emergency stop released
        logTime(2024, 1, 13, 11, 2, 40),  // mains failure
        logTime(2024, 1, 13, 11, 40, 41), // mains back
    };

    map.addBlockList(recordList(reg::FaultRecords, faultCapacity, faultTimes));
    map.addBlockList(recordList(reg::EventRecords, eventCapacity, eventTimes));
    map.addBlockList(std::move(snapshots));
    fillLogHeader(map, reg::FaultHeader, faultTimes.size(), faultCapacity);
    fillLogHeader(map, reg::EventHeader, eventTimes.size(), eventCapacity);
}

// ---- network --------------------------------------------------------------------

// An address a.b.c.d is the number a + 256 b + 65536 c + 16777216 d, high half first.
void appendAddress(Words& w, int a, int b, int c, int d)
{
    w.push_back(static_cast<std::uint16_t>(c | (d << 8)));
    w.push_back(static_cast<std::uint16_t>(a | (b << 8)));
}

void fillNetwork(RegisterMap& map)
{
    Words net;
    appendAddress(net, 192, 168, 1, 50);
    appendAddress(net, 255, 255, 255, 0);
    appendAddress(net, 192, 168, 1, 1);
    appendAddress(net, 8, 8, 8, 8);
    net.push_back(40);  // DHCP
    map.define(reg::NetAddresses, net, Access::ReadWrite);

    Words snmp;
    appendAddress(snmp, 192, 168, 1, 10);
    snmp.push_back(161);
    snmp.push_back(162);
    snmp.push_back(1);
    map.define(reg::SnmpServer, snmp, Access::ReadWrite);
    map.define(reg::SnmpIdent, packText("Grupo Gerador - Sala de Máquinas", 30), Access::ReadWrite);
    map.define(reg::SnmpReadCommunity, packText("public", 15), Access::ReadWrite);
    map.define(reg::SnmpWriteCommunity, packText("private", 15), Access::ReadWrite);
    map.define(reg::WifiCredentials, 40, Access::Write);
}

// ---- identification -------------------------------------------------------------

constexpr std::uint16_t packedDate(int yearInCentury, int month, int day)
{
    return static_cast<std::uint16_t>((yearInCentury << 9) | (month << 5) | day);
}

constexpr std::uint16_t kBuildDate = packedDate(24, 1, 15);

void fillIdentification(RegisterMap& map, const ControllerSetup& s, std::uint16_t variant, const NameCounts& names)
{
    Words hold(reg::HoldCount, 0);
    hold[0] = s.model->code;
    hold[1] = variant;
    hold[2] = s.unit;
    hold[3] = kBuildDate;
    hold[4] = 0x0312;  // firmware version 3.18
    hold[5] = 1207;    // firmware build
    hold[7] = 2;       // register map revision
    hold[8] = 100;     // fault log size
    hold[9] = 200;     // event log size
    hold[12] = s.passwordCheck;
    for (std::size_t i = 0; i < names.size(); ++i)
        hold[kFirstNameCountElement + i] = s.lastName[i].value_or(static_cast<std::uint16_t>(names[i] - 1));
    hold[17] = s.model->caps17;
    hold[18] = s.model->caps18;
    hold[19] = static_cast<std::uint16_t>(s.model->caps19 | (s.dark ? caps::DarkDisplay : 0));
    hold[24] = 0x0102;  // loader generation accepted for firmware updates
    map.define(reg::Hold, hold, Access::Read);

    char id[24];
    std::snprintf(id, sizeof id, "%.3s%u-%04u-%02d%02d%02d", s.model->idPrefix.data(), unsigned(variant), unsigned(s.unit),
                  kBuildDate >> 9, (kBuildDate >> 5) & 0x0F, kBuildDate & 0x1F);
    map.define(reg::DeviceId, packText(id, 10), Access::Read);
}

void fillDisplayAndCommands(RegisterMap& map)
{
    // The factory lines, as the suite's defaults come out in 32 characters.
    Words lines = packTextBlankPadded("Orvane Indústria e Comércio Ltda.", 16);
    const Words bottom = packTextBlankPadded("www.orvane.example", 16);
    lines.insert(lines.end(), bottom.begin(), bottom.end());
    map.define(reg::DisplayTop, lines, Access::Read);
    map.setFactoryDisplay(lines);

    Words options(reg::OptionCount, 0);
    options[8] = 1;  // mains phase-sequence check on
    options[9] = 1;  // generator phase-sequence check on
    map.define(reg::OptionStates, options, Access::Read);

    for (std::uint16_t r : {reg::Command, reg::OptionCommand, reg::UpdateMode, reg::DisplayUnlock, reg::RunningHoursSet,
                            reg::StartCounterSet, reg::PasswordNew, reg::PasswordOn, reg::PasswordOff})
        map.define(r, 1, Access::Write);
    map.define(reg::DisplayWrite, 32, Access::Write);
    map.define(reg::Clock, 3, Access::Write);
}

} // namespace

void buildController(RegisterMap& map, const ControllerSetup& s)
{
    const std::uint16_t variant = s.variant ? s.variant : s.model->firstVariant;
    const NameCounts names = nameCounts(s);
    fillIdentification(map, s, variant, names);
    fillParameters(map, s.dark, names);
    fillCurves(map);
    fillHolidays(map);
    fillLogs(map);
    fillNetwork(map);
    fillDisplayAndCommands(map);
    fillNameLists(map, names);
    map.define(reg::Live, reg::LiveCount, Access::Read);
    LiveBlock(*s.model).initialise(map);
}

// ---- live block -----------------------------------------------------------------

namespace {

namespace status = reg::status;

// Operating point: genset on load through peak hours with the mains present, or the
// mains on load for the transfer switch. Values in the block's units.
struct Base {
    std::uint16_t mainsLL[3] = {3802, 3797, 3810}, mainsLN[3] = {2195, 2192, 2201}, mainsHz = 600;
    std::uint16_t genLL[3] = {3805, 3811, 3799}, genLN[3] = {2197, 2200, 2194}, genHz = 601;
    std::uint16_t current[3] = {1502, 1478, 1525};
    std::uint16_t active[3] = {304, 298, 309}, reactive[3] = {129, 127, 131}, pf[3] = {92, 92, 92};
    std::uint16_t apparent[3] = {330, 325, 336};
    std::uint16_t rpm = 1800, temp = 82, oil = 420, fuel = 68, consumption = 2150, battery = 276, average = 1980;
};

std::uint16_t statusWord(const ModelProfile& m)
{
    if (!m.engine)
        return status::Auto | status::MainsBreaker | status::MainsAvailable | status::Bus;
    std::uint16_t s = status::Auto | status::EngineRunning | status::Warning;
    if (m.generator)
        s |= status::GenBreaker | status::GenAvailable | status::Bus;
    if (m.mains)
        s |= status::MainsAvailable;
    return s;
}

void put32(RegisterMap& map, int element, std::uint32_t v)
{
    map.setValue(static_cast<std::uint16_t>(reg::Live + element), static_cast<std::uint16_t>(v >> 16));
    map.setValue(static_cast<std::uint16_t>(reg::Live + element + 1), static_cast<std::uint16_t>(v & 0xFFFF));
}

std::uint32_t get32(const RegisterMap& map, int element)
{
    return (std::uint32_t(map.value(static_cast<std::uint16_t>(reg::Live + element))) << 16)
         | map.value(static_cast<std::uint16_t>(reg::Live + element + 1));
}

} // namespace

LiveBlock::LiveBlock(const ModelProfile& model) : model_(model) {}

int LiveBlock::jitter(int amplitude)
{
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<int>(rng_ % (2u * amplitude + 1)) - amplitude;
}

void LiveBlock::initialise(RegisterMap& map)
{
    map.setValue(reg::Live + reg::StatusElement, statusWord(model_));
    map.setValue(reg::Live + reg::WarningFirstElement + 1, model_.engine ? reg::WarnMaintenanceDue : 0);
    put32(map, 1, 1234 * 3600 + 27 * 60);  // running time, seconds
    put32(map, 35, 1234567);                // total fuel, hundredths of a litre
    put32(map, 73, 45678000);               // energy counter
    update(map, lastUptime_);
}

void LiveBlock::update(RegisterMap& map, double uptime)
{
    const Base b;
    const auto set = [&map](int element, int v) {
        map.setValue(static_cast<std::uint16_t>(reg::Live + element), static_cast<std::uint16_t>(std::max(v, 0)));
    };
    const std::uint16_t st = map.value(reg::Live + reg::StatusElement);
    // A side the model does not measure reads 0 whatever the status word says.
    const bool mainsUp = model_.mains && (st & status::MainsAvailable);
    const bool genUp = model_.generator && (st & status::GenAvailable);
    const bool running = model_.engine && (st & status::EngineRunning);
    const bool loadOnMains = st & status::MainsBreaker, loadOnGen = st & status::GenBreaker;
    // Compact metering measures one voltage and one current: phase 1 only.
    const int phases = model_.singlePhaseMetering ? 1 : 3;

    for (int p = 0; p < phases; ++p) {
        set(11 + p, mainsUp ? b.mainsLL[p] + jitter(3) : 0);
        set(43 + p, mainsUp ? b.mainsLN[p] + jitter(2) : 0);
        set(15 + p, genUp ? b.genLL[p] + jitter(3) : 0);
        set(46 + p, genUp ? b.genLN[p] + jitter(2) : 0);
    }
    set(14, mainsUp ? b.mainsHz + jitter(1) : 0);
    set(18, genUp ? b.genHz + jitter(1) : 0);

    // One load factor for all load quantities keeps currents and powers consistent.
    const bool loaded = (loadOnMains && mainsUp) || (loadOnGen && genUp);
    const double load = loaded ? 1.0 + jitter(10) / 1000.0 : 0.0;
    for (int p = 0; p < phases; ++p) {
        set(19 + p, static_cast<int>(std::lround(b.current[p] * load)));
        set(56 + p, static_cast<int>(std::lround(b.active[p] * load)));
        set(59 + p, static_cast<int>(std::lround(b.reactive[p] * load)));
        set(62 + p, loaded ? b.pf[p] + jitter(1) : 0);
        set(69 + p, static_cast<int>(std::lround(b.apparent[p] * load)));
    }

    set(27, running ? b.rpm + jitter(4) : 0);
    set(28, model_.engine ? b.temp + jitter(1) : 0);
    set(29, running ? b.oil + jitter(5) : 0);
    set(30, model_.engine ? b.fuel : 0);
    set(32, running ? b.consumption + jitter(20) : 0);
    set(34, running ? b.average : 0);
    set(33, b.battery + jitter(1));

    // Counters advance with the time the engine runs.
    const double dt = std::max(0.0, uptime - lastUptime_);
    lastUptime_ = uptime;
    if (running && dt > 0) {
        runCarry_ += dt;
        fuelCarry_ += dt * b.consumption / 3600.0;
        double kw = 0;
        for (int p = 0; p < phases; ++p)
            kw += map.value(static_cast<std::uint16_t>(reg::Live + 56 + p)) / 10.0 * 3 / phases;
        energyCarry_ += dt * kw * 1000.0 / 3600.0;  // watt-hours
        const auto whole = [](double& carry) {
            const double w = std::floor(carry);
            carry -= w;
            return static_cast<std::uint32_t>(w);
        };
        put32(map, 1, get32(map, 1) + whole(runCarry_));
        put32(map, 35, get32(map, 35) + whole(fuelCarry_));
        put32(map, 73, get32(map, 73) + whole(energyCarry_));
    }
}

} // namespace tessel::sim
