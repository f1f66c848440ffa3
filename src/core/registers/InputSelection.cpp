/*
 * Keeps each auxiliary-input function on at most one input while the input page is open.
 * ReceivedNames cuts the received names to the announced count, and TInputSelection holds that
 * list plus a map from each input to the index of its function. OpenAuxInput must run before
 * ChooseAuxInputFunction: it sets parIndex to the input's store slot and, through showSelecao,
 * sets FEntradaAtual, which Record writes into. ChooseAuxInputFunction then stores the recorded
 * index at parIndex.
 */
#include "InputSelection.h"

#include "Controller.h"

#include <algorithm>

QStringList inputs::ReceivedNames(const std::array<QString, kNames> &names, int last)
{
    QStringList out;
    // However many names the identification announces, the store holds 31.
    const int end = std::clamp(last, -1, kNames - 1);
    // A last of -1 gives an empty list, and 40 gives all 31 names.
    for (int i = 0; i <= end; ++i)
        out << names[size_t(i)];
    return out;
}

void TInputSelection::Inicializar(const std::array<QString, inputs::kNames> &names, int last)
{
    m_lista = inputs::ReceivedNames(names, last);
    // Names left over from an earlier, longer list are no names of this one.
    while (m_lista.size() < inputs::kNames)
        m_lista << QString();
    m_map.fill(0);
}

int TInputSelection::Selecao(int e) const
{
    return e >= 0 && e < kKeys ? m_map[size_t(e)] : 0;
}

QStringList TInputSelection::GetOpcoesDisponiveis(int e, int c) const
{
    QList<int> used;
    // Collects the functions held by the other inputs, skipping 0 because it never blocks. For
    // example, with map[1]=3, map[2]=5 and e=1, used is {5}, so every name except index 5 is
    // offered.
    for (int key = 0; key < kKeys; ++key)
        if (key != e && m_map[size_t(key)] != 0)
            used << m_map[size_t(key)];
    QStringList out;
    for (int i = 0; i < m_lista.size(); ++i)
        if (i == 0 || i == c || !used.contains(i))
            out << m_lista[i];
    return out;
}

TInputSelection::TShown TInputSelection::showSelecao(int e)
{
    FEntradaAtual = e;
    const int c = Selecao(e);
    TShown shown;
    for (const QString &name : GetOpcoesDisponiveis(e, c)) {
        if (name.isEmpty())
            return shown; // cut short: nothing selected
        shown.items << name;
    }
    if (!shown.items.isEmpty()) {
        // The entry is found by name, so when two names are equal the first is selected. A c that
        // the list does not show gives entry 0.
        const int at = c >= 0 && c < m_lista.size() ? int(shown.items.indexOf(m_lista[c])) : -1;
        shown.selected = at >= 0 ? at : 0;
    }
    return shown;
}

int TInputSelection::IndexOfName(const QString &text) const
{
    for (int i = 0; i < m_lista.size(); ++i)
        if (m_lista[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TInputSelection::Record(const QString &text)
{
    const int index = IndexOfName(text);
    // The index is returned even when FEntradaAtual is out of range and nothing was recorded.
    if (index >= 0 && FEntradaAtual >= 0 && FEntradaAtual < kKeys)
        m_map[size_t(FEntradaAtual)] = index;
    return index;
}

TAuxInputView OpenAuxInput(TController &c, int n)
{
    TAuxInputView view;
    if (n < 1 || n > inputs::kAuxInputs)
        return view;
    TInputSelection &s = c.selecao;
    // For n=2 the function is slot 39, the mode slot 40 and the delay slot 41.
    s.parIndex = inputs::FunctionParameter(n);
    const TInputSelection::TShown shown = s.showSelecao(n);
    view.functions = shown.items;
    view.selected = shown.selected;

    // The stored function, or the first entry when it is not offered (held
    // by another input, or no name of this list): the choice is recorded.
    const int stored = c.Parametro[size_t(s.parIndex)];
    const QStringList &names = s.FListaOriginal();
    const int at = stored < names.size() ? int(view.functions.indexOf(names[stored])) : -1;
    if (!view.functions.isEmpty()) {
        view.selected = at >= 0 ? at : 0;
        // Writing the choice back also fills this input's map slot, so inputs opened later stop
        // offering this function.
        ChooseAuxInputFunction(c, view.functions[view.selected]);
    }

    const auto k = size_t(inputs::DelayParameter(n));
    view.mode = c.Parametro[size_t(inputs::ModeParameter(n))];
    view.delay = c.Parametro[k];
    view.delayMin = c.minVal[k];
    view.delayMax = c.maxVal[k];
    return view;
}

void ChooseAuxInputFunction(TController &c, const QString &entry)
{
    TInputSelection &s = c.selecao;
    const int index = s.Record(entry);
    if (index >= 0)
        c.SetParametro(s.parIndex, index);
}
