// Opening and saving the parameter store as a ".par" file.
#include "Controller.h"

#include "ParameterFile.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"

TFileOutcome TController::OpenParameterFile(const QString &path, QString *error)
{
    if (FRequestPWD && !senhaOk) {
        if (error)
            *error = Traduzir(QStringLiteral("Parâmetros protegidos por senha!"));
        emit passwordRequired(7);
        return TFileOutcome::PasswordRequired;
    }
    TParameterFileData data;
    if (!ReadParameterFile(path, data, error))
        return TFileOutcome::Failed;
    ApplyParameterFile(data, path);
    return TFileOutcome::Opened;
}

void TController::ApplyParameterFile(const TParameterFileData &data, const QString &fileName)
{
    // A read still under way would mix the controller's blocks into the file's.
    m_beforeRead = {};
    CancelRead();
    // The connected controller's password word is not the file's.
    const quint16 password = Hold[hold::kPassword];
    std::copy(data.Hold.cbegin(), data.Hold.cend(), Hold.begin());
    moduloAberto = ModuleIdentity(Hold.data());
    IdentifyModel();
    Hold[hold::kPassword] = password;

    editEnabled = true;
    // The store is the file's now, not a read of the connected controller:
    // the next parameter read must go to the controller again.
    fromModule = false;
    for (int k = 1; k <= store::kParameters; ++k) {
        minVal[size_t(k)] = data.minVal[size_t(k)];
        maxVal[size_t(k)] = data.maxVal[size_t(k)];
        Parametro[size_t(k)] = data.Parametro[size_t(k)];
        oldPar[size_t(k)] = 0;
    }
    const auto names = [](auto &array, const QStringList &list) {
        for (int j = 0; j < list.size() && j < int(array.size()); ++j)
            array[size_t(j)] = list[j];
    };
    names(StringEA, data.StringEA);
    names(StringSA, data.StringSA);
    names(StringMot, data.StringMot);

    loaded = true;
    sendEnabled = false;
    m_link.lendo = false;
    m_storeLine = idLine;
    SetStoreSource(TStoreSource::File, fileName);
    emit parameterFileOpened();
}

TParameterFileData TController::ParameterSet() const
{
    TParameterFileData d;
    std::copy_n(Hold.cbegin(), d.Hold.size(), d.Hold.begin());
    d.minVal = minVal;
    d.maxVal = maxVal;
    d.Parametro = Parametro;
    for (const QString &s : StringEA)
        d.StringEA << s;
    for (const QString &s : StringSA)
        d.StringSA << s;
    for (const QString &s : StringMot)
        d.StringMot << s;
    return d;
}

TParameterFileData StoreFileData(const TController &c, const quint16 *hold, const TParamArray &parametro)
{
    TParameterFileData d = c.ParameterSet();
    std::copy_n(hold, d.Hold.size(), d.Hold.begin());
    d.Parametro = parametro;
    return d;
}

bool TController::SaveParameterFile(const QString &chosenName, QString *writtenPath,
                                    QString *error) const
{
    const TParameterFileData d = ParameterSet();
    const QString path = ParameterFileName(chosenName);
    if (writtenPath)
        *writtenPath = path;
    if (!WriteParameterFile(path, d, error))
        return false;
    // Saved edits are no longer at risk.
    MarkStoreClean();
    return true;
}
