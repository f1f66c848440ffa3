// tessel read / tessel write: the whole parameter set to and from ".par" files.
#include "CliCommon.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "link/ReplyText.h"
#include "registers/Controller.h"
#include "registers/ParameterFile.h"
#include "registers/Password.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace {

// Identification wait handed to OpenAndIdentify. It is kept apart from the much longer wait that a
// chain of block reads or writes gets.
constexpr int kIdentifyTimeoutMs = 4000;
constexpr int kChainDefaultMs = 30000;
// Wait given to each Waiter of a chain. CmdRead and CmdWrite reset it from StepWaitMs before
// opening the link, so ReadWholeSet and ReadControllerParameters see the command's value and not
// only the default.
int kChainTimeoutMs = kChainDefaultMs;

// Counts every completed request of the session's link.
struct RequestCounter {
    // Raised once per reply signal of the three kinds and reported by CmdRead as "requests". Only
    // requests that complete after the counter is built are counted, so the identification done
    // before it is left out.
    int count = 0;
    explicit RequestCounter(ModbusMaster &m)
    {
        QObject::connect(&m, &ModbusMaster::holdingRegistersRead, [this] { ++count; });
        QObject::connect(&m, &ModbusMaster::singleRegisterWrite, [this] { ++count; });
        QObject::connect(&m, &ModbusMaster::multipleRegistersWrite, [this] { ++count; });
    }
};

// Waits in the event loop until finish() is called, the link is lost or the
// time runs out; returns the message of what stopped it, empty on success.
class Waiter {
public:
    // The lost connection uses the loop as its context object. It is dropped when the Waiter is
    // destroyed, so a later loss of the link does not reach it.
    Waiter(TLinkSession &s, int timeoutMs) : m_timeoutMs(timeoutMs)
    {
        QObject::connect(s.link.get(), &TControllerConnection::lost, &m_loop,
                         [this, &s] { fail(QStringLiteral("the link to %1 closed").arg(s.port)); });
    }
    void finish() { fail(QString()); }
    // The first call wins: a late timeout, or a finish() after a failure, changes nothing.
    // Quitting a loop that is not yet running does no harm, because wait() then skips exec() on
    // m_done.
    void fail(const QString &why)
    {
        if (m_done)
            return;
        m_done = true;
        m_error = why;
        m_loop.quit();
    }
    // The timeout is armed only here, so it counts from the start of waiting, not from
    // construction. When an outcome is already set, as when ReadWholeSet fails at once on NoLink,
    // the loop never runs and the stored message comes back at once.
    QString wait()
    {
        if (!m_done) {
            QTimer::singleShot(m_timeoutMs, &m_loop, [this] { fail(QStringLiteral("the controller stopped answering")); });
            m_loop.exec();
        }
        return m_error;
    }

private:
    QEventLoop m_loop;
    int m_timeoutMs;
    bool m_done = false;
    QString m_error;
};

// The controller's parameters 1..140 as they are now, outside the store.
bool ReadControllerParameters(TLinkSession &s, TParamArray &out, QString &error)
{
    // Both blocks are asked for at once and pending counts the replies down; the second reply in
    // finishes the wait. The callbacks capture w, pending and out by reference, and all three live
    // until wait() returns.
    Waiter w(s, kChainTimeoutMs);
    int pending = 2;
    for (quint16 start : {TController::kParamStart1, TController::kParamStart2}) {
        // first is the index in out of the block's first value. For example, a block that starts
        // at register 5071 puts v[0] in out[71] and v[1] in out[72].
        const int first = start - 5000;
        const quint32 id = s.controller->ReadBlockRaw(
            start, TController::kParamCount, [&, start, first](bool ok, const TRegisterValues &v) {
                if (!ok)
                    return w.fail(QStringLiteral("the controller did not answer the read of %1").arg(start));
                // Values past store::kParameters are dropped, so a block longer than the range
                // left cannot write beyond the array.
                for (int i = 0; i < v.size() && first + i <= store::kParameters; ++i)
                    out[size_t(first + i)] = v[i];
                if (--pending == 0)
                    w.finish();
            });
        // An id of 0 means the request was not queued. The master's last error becomes the
        // message, and since the Waiter is then done, wait() returns it without looping.
        if (!id)
            w.fail(s.controller->master().lastError());
    }
    // error is emptied on success, so a caller can pass a string that already holds an earlier
    // message.
    error = w.wait();
    return error.isEmpty();
}

// Each block becomes {"start", "count"}, in the order given. CmdWrite passes either the planned
// list or the written list.
QJsonArray blocksJson(const QList<const TSendBlock *> &blocks)
{
    QJsonArray a;
    for (const TSendBlock *b : blocks)
        a.append(QJsonObject{{QStringLiteral("start"), b->start}, {QStringLiteral("count"), b->count}});
    return a;
}

} // namespace

// Reads everything through TController's own chain and returns exOk, or exNotFound after printing
// why. The values stay in the controller object, where CmdRead saves them and SheetCommands turns
// them into a set.
int ReadWholeSet(TLinkSession &s)
{
    TController &c = *s.controller;
    Waiter w(s, kChainTimeoutMs);
    // The chain ends with the holiday calendar, asked for once the
    // parameters are in: the command ends when its reply is in. The file
    // holds no calendar, so a calendar that could not be read is only told.
    bool loaded = false;
    // scope is the context of the three connections and is destroyed on return. After that, the
    // lambdas that capture w and loaded by reference are no longer called.
    QObject scope; // the connections end with the read
    QObject::connect(&c, &TController::parametersLoaded, &scope, [&] { loaded = true; });
    QObject::connect(&c.master(), &ModbusMaster::holdingRegistersRead, &scope,
                     [&](const TTransactionInfo &info, quint16 start, quint16, const TRegisterValues &) {
                         // A read at the calendar address before parametersLoaded is ignored. Only
                         // the one that follows it ends the command.
                         if (!loaded || start != store::kCalendarStart)
                             return;
                         // Any reply other than a normal one gives a note on stderr, and the wait
                         // still ends with success.
                         if (info.Reply != srNormalReply)
                             PrintError(QStringLiteral("note: the holiday calendar %1 was not read (%2)")
                                            .arg(start)
                                            .arg(DescribeReply(info)));
                         w.finish();
                     });
    QObject::connect(&c, &TController::parameterChainStopped, &scope, [&](quint16 start, const QString &why) {
        w.fail(QStringLiteral("the parameter read stopped at block %1 (%2)").arg(start).arg(why));
    });
    // A protected controller is read as "Entrar sem senha" does: view only.
    // The identification the link just did is not asked for again.
    const TReadOutcome outcome =
        c.FRequestPWD && !c.senhaOk ? c.ReadAllViewMode() : c.ReadAllFromIdentification();
    // NoLink sets the failure before wait(), which then returns it at once.
    if (outcome == TReadOutcome::NoLink)
        w.fail(QStringLiteral("the link to %1 closed").arg(s.port));
    const QString error = w.wait();
    if (!error.isEmpty()) {
        PrintError(error);
        return exNotFound;
    }
    return exOk;
}

// Order: check --out, open and identify, read the whole set, then save through the controller
// object. No file is written when the read fails.
int CmdRead(TCliContext &ctx)
{
    const QString out = ctx.args.value(QStringLiteral("out"));
    if (out.isEmpty()) {
        PrintError(QStringLiteral("read needs --out FILE.par"));
        return exUsage;
    }
    // This must be set before ReadWholeSet builds its Waiter, which reads it in its constructor.
    kChainTimeoutMs = StepWaitMs(ctx, kChainDefaultMs);
    TLinkSession s;
    int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs);
    if (rc != exOk)
        return rc;
    TController &c = *s.controller;
    RequestCounter counter(c.master());
    SetStep(QStringLiteral("parameter read"));
    rc = ReadWholeSet(s);
    if (rc != exOk)
        return rc;

    QString written, why;
    SetStep(QStringLiteral("saving the file"));
    // written receives the name actually saved. Both outputs report that name, not the --out text.
    if (!c.SaveParameterFile(out, &written, &why)) {
        PrintError(QStringLiteral("%1: %2 (%3)").arg(Traduzir(QStringLiteral("Erro ao salvar arquivo")), written, why));
        return exNotFound;
    }
    // Taken from the session's clock and reported in milliseconds next to the request count.
    const qint64 elapsed = s.clock.elapsed();
    if (ctx.json) {
        PrintJson({{QStringLiteral("model"), c.contrModel()},
                   {QStringLiteral("idLine"), c.idLine},
                   {QStringLiteral("requests"), counter.count},
                   {QStringLiteral("elapsed_ms"), elapsed},
                   {QStringLiteral("file"), written}});
    } else {
        PrintLine(QStringLiteral("%1: %2 parameters read from %3 into %4 (%5 requests, %6 ms)")
                      .arg(c.idLine)
                      .arg(store::kParameters)
                      .arg(s.port, written)
                      .arg(counter.count)
                      .arg(elapsed));
    }
    return exOk;
}

// Steps run in this order: argument checks, the file read and checked whole, the link opened,
// model and password checked, the controller's current values read, the differing blocks sent,
// then every sent parameter read back. Any failure stops the command before the next step.
int CmdWrite(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    // The positional list starts with the command name, so "write a.par" gives two entries.
    if (positional.size() != 2) {
        PrintError(QStringLiteral("write needs one parameter file"));
        return exUsage;
    }
    const QString path = positional.at(1);
    const bool dryRun = ctx.args.isSet(QStringLiteral("dry-run"));
    const QString password = ctx.args.value(QStringLiteral("password"));
    // The password is checked only when the option is given. Without it, an empty string reaches
    // UnlockWithPassword below.
    if (ctx.args.isSet(QStringLiteral("password")) && !IsPasswordText(password)) {
        PrintError(QStringLiteral("--password takes five digits"));
        return exUsage;
    }

    // The file is checked whole before the port is touched.
    TParameterFileData file;
    QString why;
    if (!ReadParameterFile(path, file, &why)) {
        PrintError(QStringLiteral("%1: %2 (%3)").arg(Traduzir(QStringLiteral("Erro ao carregar arquivo")), path, why));
        return exNotFound;
    }
    // A file cut short would send zeros for whatever it lacks.
    if (!file.missingKeys.isEmpty()) {
        PrintError(QStringLiteral("%1: %2 (%3%4)")
                       .arg(Traduzir(QStringLiteral("Erro ao carregar arquivo")), path,
                            Traduzir(QStringLiteral("Faltam no arquivo: ")), file.missingKeys.join(QStringLiteral("; "))));
        return exNotFound;
    }

    kChainTimeoutMs = StepWaitMs(ctx, kChainDefaultMs);
    TLinkSession s;
    int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs);
    if (rc != exOk)
        return rc;
    TController &c = *s.controller;

    // The identity taken from the file's Hold registers must match the connected module. Otherwise
    // nothing is sent and the exit status is exIncompatible.
    if (ModuleIdentity(file.Hold.data()) != s.link->moduloConectado) {
        PrintError(Traduzir(QStringLiteral("Controlador incompatível com o arquivo aberto")));
        return exIncompatible;
    }
    // Only a controller that asks for a password needs unlocking. A refused or missing password
    // ends with exPassword before any value goes out.
    if (c.FRequestPWD && !c.UnlockWithPassword(password)) {
        PrintError(Traduzir(QStringLiteral("Senha Incorreta")));
        return exPassword;
    }
    c.ApplyParameterFile(file);

    // Only what really differs from the controller goes out.
    SetStep(QStringLiteral("reading the controller's values"));
    TParamArray current{};
    if (!ReadControllerParameters(s, current, why)) {
        PrintError(why);
        return exNotFound;
    }
    // oldPar receives what the controller holds now, so DetectChanges compares c.Parametro against
    // the controller itself. Index 0 is left as it was.
    for (int k = 1; k <= store::kParameters; ++k)
        c.oldPar[size_t(k)] = current[size_t(k)];

    const TPendingBlocks pending = DetectChanges(c.Parametro, c.oldPar, c.feriado, c.oldFer);
    QList<const TSendBlock *> planned;
    // planned keeps the order of store::kSendBlocks, so the dry-run lines and the JSON list follow
    // the table.
    for (const TSendBlock &b : store::kSendBlocks) {
        if (pending.pending(b.number))
            planned << &b;
    }

    QList<const TSendBlock *> written;
    if (!dryRun && !planned.isEmpty()) {
        SetStep(QStringLiteral("write"));
        Waiter w(s, kChainTimeoutMs);
        // Block numbers start at 1, hence block - 1 as the table index. written grows in the order
        // the controller confirms the blocks.
        QObject::connect(&c, &TController::blockWritten, [&](int block, quint16, int) {
            written << &store::kSendBlocks[size_t(block - 1)];
        });
        QObject::connect(&c, &TController::sendFinished, [&] { w.finish(); });
        QObject::connect(&c, &TController::sendFailed, [&](quint16 start, const QString &reason) {
            w.fail(QStringLiteral("the write of block %1 failed (%2)").arg(start).arg(reason));
        });
        QObject::connect(&c, &TController::sendIncompatible, [&] {
            w.fail(Traduzir(QStringLiteral("Controlador incompatível com o arquivo aberto")));
        });
        c.SendAll();
        const QString error = w.wait();
        // Blocks confirmed before a failure are still listed, so the user sees what reached the
        // controller.
        for (const TSendBlock *b : written)
            if (!ctx.json)
                PrintLine(QStringLiteral("wrote %1 x %2").arg(b->start).arg(b->count));
        if (!error.isEmpty()) {
            PrintError(error);
            return exNotFound;
        }
        // Read back: the controller must now hold every sent value.
        SetStep(QStringLiteral("read-back"));
        TParamArray after{};
        if (!ReadControllerParameters(s, after, why)) {
            PrintError(QStringLiteral("the values were written but could not be checked: ") + why);
            return exNotFound;
        }
        QStringList differ;
        for (const TSendBlock *b : written) {
            // Only parameters inside written blocks are compared, from first to last inclusive. A
            // parameter sent as 12 that reads back as 10 is listed as "k (sent 12, holds 10)".
            for (int k = b->first; k <= b->last; ++k) {
                if (after[size_t(k)] != c.Parametro[size_t(k)])
                    differ << QStringLiteral("%1 (sent %2, holds %3)").arg(k).arg(c.Parametro[size_t(k)]).arg(after[size_t(k)]);
            }
        }
        if (!differ.isEmpty()) {
            PrintError(QStringLiteral("the controller does not hold what was sent: parameter ") + differ.join(QStringLiteral(", ")));
            return exNotFound;
        }
    } else if (!ctx.json) {
        for (const TSendBlock *b : planned)
            PrintLine(QStringLiteral("would write %1 x %2").arg(b->start).arg(b->count));
        if (planned.isEmpty())
            PrintLine(QStringLiteral("nothing to write: the controller holds the file's values"));
    }
    if (ctx.json) {
        // "verified" is the opposite of the dry-run flag, and "blocks" lists what was planned in a
        // dry run or what was confirmed otherwise.
        PrintJson({{QStringLiteral("file"), path},
                   {QStringLiteral("dryRun"), dryRun},
                   {QStringLiteral("blocks"), blocksJson(dryRun ? planned : written)},
                   {QStringLiteral("verified"), !dryRun}});
    }
    return exOk;
}
