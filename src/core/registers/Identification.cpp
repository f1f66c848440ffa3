/*
 * Turns the identification block of a controller or file into model settings and feature
 * visibility. A fixed model table, built once on first use, is searched by code or by name.
 * ApplyCapabilityBits resets the tree entries to their defaults and applies bits of the three
 * capability words. IdentifyModel then overlays the matching row's hidden and shown entries and
 * copies its layout values. Two formatters build text identities from the block: a readable line
 * and a hex device id.
 */
#include "Identification.h"

#include "RegisterText.h"

const QList<TModelRow> &ModelTable()
{
    // Fields follow TModelRow in order: code, name, variants as code and hardware version pairs,
    // hidden entries, shown entries, both picture offsets, telas, firstView, busOffset and the
    // three flags.
    static const QList<TModelRow> table = {
        {mcTesselA, "TesselA", {{100, 1}, {101, 2}, {102, 3}}, {}, {QStringLiteral("EntrAn4")},
         -300, -300, 123, 1, 0, true, false, false},
        {mcTesselB, "TesselB", {{300, 1}, {301, 2}, {302, 3}},
         {QStringLiteral("rede"), QStringLiteral("ponta"), QStringLiteral("periodica"),
          QStringLiteral("servico"), QStringLiteral("feriados")},
         {}, -120, -120, 23, 2, -100, false, false, false},
        {mcTesselC, "TesselC", {{200, 1}, {201, 2}, {202, 3}},
         {QStringLiteral("motor"), QStringLiteral("analogIn")}, {QStringLiteral("treeAts")},
         -180, -480, 12, 1, 0, false, false, true},
        {mcTesselD, "TesselD", {{400, 1}, {401, 2}}, {QStringLiteral("TreeAn3")}, {}, -60, -420,
         123, 1, 0, false, true, false},
        {mcTesselE, "TesselE", {{830, 2}, {831, 3}, {832, 4}, {840, 5}}, {}, {}, 0, -360, 123, 1,
         0, false, false, false},
        {mcCorvelF, "CorvelF", {{100, 1}, {110, 2}},
         {QStringLiteral("TreeSupervAC"), QStringLiteral("rede"), QStringLiteral("gerador"),
          QStringLiteral("ponta"), QStringLiteral("periodica"), QStringLiteral("servico"),
          QStringLiteral("feriados")},
         {}, -240, -240, 3, 3, -200, true, false, false},
    };
    return table;
}

const TModelRow *FindModel(quint16 code)
{
    for (const TModelRow &row : ModelTable()) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

const TModelRow *FindModelByName(const QString &name)
{
    for (const TModelRow &row : ModelTable()) {
        // Case is ignored, so "tessela" finds the TesselA row.
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

TFeatureSet ApplyCapabilityBits(const quint16 *Hold)
{
    TFeatureSet f;
    for (const char *entry : {"TreeAn1", "TreeAn2", "TreeAn3", "rede", "gerador", "motor", "ponta",
                              "periodica", "servico", "analogIn", "TreeSupervAC", "feriados"})
        f.visible.insert(QLatin1String(entry), true);
    for (const char *entry : {"treeAts", "code", "EntrAn4", "analogOut", "Fabricantes"})
        f.visible.insert(QLatin1String(entry), false);

    const quint16 caps1 = Hold[hold::kCaps1];
    const quint16 caps2 = Hold[hold::kCaps2];
    const quint16 caps3 = Hold[hold::kCaps3];
    f.mainsBreakerConfirm = TestBit(caps1, 1);
    f.generatorBreakerConfirm = TestBit(caps1, 3);
    f.visible.insert(QStringLiteral("tcCarga"), TestBit(caps1, 5));
    // Bits 6..10 of the first word show TreeEa2..TreeEa6 and bits 11..15 show TreeSa2..TreeSa6; i
    // = 0 pairs bit 6 with TreeEa2.
    for (int i = 0; i < 5; ++i) {
        f.visible.insert(QStringLiteral("TreeEa%1").arg(i + 2), TestBit(caps1, 6 + i));
        f.visible.insert(QStringLiteral("TreeSa%1").arg(i + 2), TestBit(caps1, 11 + i));
    }
    f.visible.insert(QStringLiteral("tcGerador"), TestBit(caps2, 0));
    f.visible.insert(QStringLiteral("TcRede"), TestBit(caps2, 5));
    f.breakerTypeSelectable = TestBit(caps2, 15);
    f.blackModel = TestBit(caps3, 3);
    f.snmp = TestBit(caps3, 5);
    f.enabled.insert(QStringLiteral("SNMP"), f.snmp);
    f.generatorSize = TestBit(caps3, 15);
    f.visible.insert(QStringLiteral("porte"), f.generatorSize);
    return f;
}

TIdentity IdentifyModel(const quint16 *Hold, const TIdentity &previous, TFeatureSet &features)
{
    features = ApplyCapabilityBits(Hold);
    TIdentity id = previous;
    id.blackModel = features.blackModel;
    const TModelRow *row = FindModel(Hold[hold::kModel]);
    // An unknown code still replaces the features and updates blackModel, but keeps every other
    // field of previous.
    if (!row)
        return id;

    id.known = true;
    id.modelCode = row->code;
    id.contrModel = QLatin1String(row->name);
    // A variant absent from the row leaves hwVersion as in previous; if several variants match,
    // the last one wins.
    for (const auto &v : row->variants) {
        if (v.code == Hold[hold::kVariant])
            id.hwVersion = v.hwVersion;
    }
    for (const QString &entry : row->hiddenEntries)
        features.visible.insert(entry, false);
    // Shown entries are applied after hidden ones, so an entry in both lists ends up visible.
    for (const QString &entry : row->shownEntries)
        features.visible.insert(entry, true);
    id.brandOffset = id.blackModel ? row->darkBrandOffset : row->brandOffset;
    id.telas = row->telas;
    id.firstView = row->firstView;
    id.busOffset = row->busOffset;
    id.inhibitedKeyHidden = row->inhibitedKeyHidden;
    id.energyPanelHidden = row->energyPanelHidden;
    id.transferSwitch = row->transferSwitch;
    return id;
}

QString IdentificationLine(const QString &contrModel, const quint16 *Hold)
{
    const quint16 date = Hold[hold::kDate];
    // The date word packs the year in bits 9..15, the month in 5..8 and the day in 0..4: 12335 is
    // year 24, month 1, day 15, printed 240115.
    const int year = (date >> 9) & 0x7F;
    const int month = (date >> 5) & 0x0F;
    const int day = date & 0x1F;
    // The variant prints in decimal without padding and the unit zero-padded to five digits; a
    // year of 100 or more prints three digits.
    return QStringLiteral("%1%2-%3%4%5-%6")
        .arg(contrModel)
        .arg(Hold[hold::kVariant])
        .arg(year, 2, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(Hold[hold::kUnit], 5, 10, QLatin1Char('0'));
}

QString FallbackDeviceId(const quint16 *Hold, quint8 hwVersion)
{
    // Model 26625 (0x6801), version 1 and unit 42 give 000000680101002A.
    return QStringLiteral("000000%1%2%3")
        .arg(Hold[hold::kModel], 4, 16, QLatin1Char('0'))
        .arg(hwVersion, 2, 16, QLatin1Char('0'))
        .arg(Hold[hold::kUnit], 4, 16, QLatin1Char('0'))
        .toUpper();
}
