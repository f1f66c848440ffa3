#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TController;

// Where the inputs and outputs keep their settings in the parameter store.
namespace inputs {
inline constexpr int kAuxInputs = 6;
inline constexpr int kAuxOutputs = 6;
// Slots of each function-name list.
inline constexpr int kNames = 31;

// Auxiliary input n (1..6): function, activation mode (0 close, 1 open to
// activate) and activation delay in seconds.
constexpr int FunctionParameter(int n) { return 33 + 3 * n; }
constexpr int ModeParameter(int n) { return 34 + 3 * n; }
constexpr int DelayParameter(int n) { return 35 + 3 * n; }
// Auxiliary output n (1..6): function.
constexpr int OutputParameter(int n) { return 54 + n; }

// Analog input 4: use (0 none, 1 water temperature, 2 oil pressure,
// 3 fuel level), signal (0 "0 - 5V", 1 "0 - 10V", 2 "4 - 20mA") and full scale.
inline constexpr int kInput4Use = 135;
inline constexpr int kInput4Signal = 136;
inline constexpr int kInput4FullScale = 137;
inline constexpr int kFullScaleMin = 60;
inline constexpr int kFullScaleMax = 150;

// Remote command of the transfer switch: fault supervision, wait before
// starting, pre-cooling (seconds).
inline constexpr int kRemoteSupervision = 86;
inline constexpr int kRemoteStartWait = 30;
inline constexpr int kRemotePreCooling = 35;

// The names a list offers: entries 0..last, where last is the count the
// identification gives (Hold element 13 or 14), held to the list's slots.
QStringList ReceivedNames(const std::array<QString, kNames> &names, int last);
} // namespace inputs

// Keeps one function on at most one auxiliary input: the input-function
// names as they were when the parameters were loaded, and the function
// recorded for each input since then. Function 0 (no function) is always
// offered.
class TInputSelection {
public:
    // Map keys 0..6 (the inputs are 1..6).
    static constexpr int kKeys = inputs::kAuxInputs + 1;

    // A fresh copy of the names (entries 0..last; the slots beyond are
    // empty) and every input back to function 0.
    void Inicializar(const std::array<QString, inputs::kNames> &names, int last);

    const QStringList &FListaOriginal() const { return m_lista; }
    // Function recorded for input e; 0 for an input outside the map.
    int Selecao(int e) const;

    // The names offered to input e whose function now is c: index order,
    // each one that is 0, is c, or is held by no other input.
    QStringList GetOpcoesDisponiveis(int e, int c) const;

    // The function list of input e: the offered names up to the first
    // empty one, and the entry that shows the input's recorded function
    // (-1 when the list was cut short or is empty). Records nothing.
    struct TShown {
        QStringList items;
        int selected = -1;
    };
    TShown showSelecao(int e);

    // The first name equal to text ignoring letter case, -1 none.
    int IndexOfName(const QString &text) const;
    // An entry chosen for the input on screen: records the index of its
    // name and returns it (-1, nothing recorded, for a name not in the list).
    int Record(const QString &text);

    int FEntradaAtual = 0;
    int parIndex = 0;

private:
    QStringList m_lista;
    std::array<int, kKeys> m_map{};
};

// The auxiliary input page as the store shows it.
struct TAuxInputView {
    QStringList functions; // offered names, as received
    int selected = -1;     // entry showing the input's function
    int mode = 0;          // Parametro[34 + 3n]
    int delay = 0;         // Parametro[35 + 3n]
    int delayMin = 0;
    int delayMax = 0;
};

// Opens auxiliary input n (1..6): offers the free functions, then selects
// the stored one (the first entry when another input holds it) and records
// that choice in the map and the store. Nothing changes for an n out of range.
TAuxInputView OpenAuxInput(TController &controller, int n);
// The function list of the input on screen: the entry's name is recorded
// for the input and its index stored as the input's function.
void ChooseAuxInputFunction(TController &controller, const QString &entry);
