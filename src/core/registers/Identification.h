#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Model codes in element 0 of the identification block.
enum TModelCode : quint16 {
    mcTesselA = 26625,
    mcTesselB = 26627,
    mcTesselC = 26628,
    mcTesselD = 26629,
    mcTesselE = 26631,
    mcCorvelF = 26896,
};

// Identification block elements (register 10001 + i).
namespace hold {
inline constexpr int kModel = 0;
inline constexpr int kVariant = 1;
inline constexpr int kUnit = 2;
inline constexpr int kDate = 3;
inline constexpr int kPassword = 12;
inline constexpr int kInputNames = 13;
inline constexpr int kOutputNames = 14;
inline constexpr int kEngineNames = 15;
inline constexpr int kCaps1 = 17;
inline constexpr int kCaps2 = 18;
inline constexpr int kCaps3 = 19;
inline constexpr int kUpdateCode = 24;
inline constexpr int kCount = 25;
inline constexpr int kSize = 26;
} // namespace hold

// One row of the model table.
struct TModelRow {
    quint16 code;
    const char *name;
    struct Variant {
        quint16 code;
        quint8 hwVersion;
    };
    QList<Variant> variants;
    QStringList hiddenEntries;
    QStringList shownEntries;
    int brandOffset;     // vertical offset of the product picture in the strip
    int darkBrandOffset; // the dark picture, where the model has one
    int telas;           // monitoring views: 123, 12, 23 or 3
    int firstView;       // 1 mains, 2 generator, 3 engine
    int busOffset;       // offset of the monitoring bus picture
    bool inhibitedKeyHidden;
    bool energyPanelHidden;
    bool transferSwitch;
};

const QList<TModelRow> &ModelTable();
const TModelRow *FindModel(quint16 code);
// The model table row for a model name ("TesselA" ...), or null.
const TModelRow *FindModelByName(const QString &name);

// What the identification block makes visible and enabled. Tree entries are
// named by their component names; the window applies them.
struct TFeatureSet {
    QHash<QString, bool> visible;
    QHash<QString, bool> enabled;
    bool blackModel = false;
    bool snmp = false;
    bool generatorSize = false;
    bool mainsBreakerConfirm = false;
    bool generatorBreakerConfirm = false;
    bool breakerTypeSelectable = false;
    bool isVisible(const QString &entry) const { return visible.value(entry, true); }
    bool isEnabled(const QString &entry) const { return enabled.value(entry, true); }
};

// The model-dependent settings derived from the identification block.
struct TIdentity {
    quint16 modelCode = 0;
    QString contrModel;
    quint8 hwVersion = 0;
    bool blackModel = false;
    int brandOffset = 0;
    int telas = 123;
    int firstView = 1;
    int busOffset = 0;
    bool inhibitedKeyHidden = false;
    bool energyPanelHidden = false;
    bool transferSwitch = false;
    bool known = false;
};

// Restores the tree defaults, then applies the capability bits of
// elements 17, 18 and 19.
TFeatureSet ApplyCapabilityBits(const quint16 *Hold);

// Capability bits, then the model row for element 0. An unknown model code
// keeps the model name and variant number of `previous`.
TIdentity IdentifyModel(const quint16 *Hold, const TIdentity &previous, TFeatureSet &features);

// "TesselA100-240115-00042": model, variant, date yymmdd, unit in 5 digits.
QString IdentificationLine(const QString &contrModel, const quint16 *Hold);

// "000000" + model (4 hex) + variant number (2 hex) + unit (4 hex), upper case.
QString FallbackDeviceId(const quint16 *Hold, quint8 hwVersion);

// Identity of a controller or a file: model code in the high half, variant
// code in the low half.
inline quint32 ModuleIdentity(const quint16 *Hold)
{
    return (quint32(Hold[hold::kModel]) << 16) | Hold[hold::kVariant];
}
