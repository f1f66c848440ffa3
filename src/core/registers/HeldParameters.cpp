/*
 * Gets the parameter values the connected controller holds. When the store is this controller's
 * own read, its recorded values answer at once. Without a connection the answer is an immediate
 * failure. Otherwise two block reads run on the link under a deadline. A shared state object, kept
 * alive by every callback that captures it, collects both replies and reports once.
 */
#include "HeldParameters.h"

#include "Controller.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"

#include <QPointer>
#include <QTimer>

#include <memory>

bool ControllerConnected(const TController &c)
{
    return c.link().orvaneFound && c.link().moduloConectado != 0 && c.Active();
}

bool StoreIsControllersOwn(const TController &c)
{
    return c.storeSource == TStoreSource::Controller && c.loaded && c.fromModule &&
           c.moduloAberto == c.link().moduloConectado;
}

void FetchHeldParameters(TController &c, QObject *context,
                         std::function<void(bool, const TParamArray &, const QString &)> done)
{
    struct TState {
        QPointer<QObject> context;
        std::function<void(bool, const TParamArray &, const QString &)> done;
        TParamArray values{};
        // Counts the two block reads still owed; the second successful reply brings it to zero and
        // reports success.
        int pending = 2;
        void finish(bool ok, const QString &error)
        {
            if (!done)
                return;
            // Clearing done before the call makes any later finish (the other read, the deadline,
            // a failed request) return at its first check; the result is dropped silently when
            // context is gone.
            const auto call = std::exchange(done, nullptr);
            if (context)
                call(ok, values, error);
        }
    };
    auto state = std::make_shared<TState>();
    state->context = context;
    state->done = std::move(done);
    if (StoreIsControllersOwn(c)) {
        state->values = c.oldPar;
        state->finish(true, {});
        return;
    }
    if (!ControllerConnected(c)) {
        state->finish(false, Traduzir(QStringLiteral("Sem conexão com o controlador.")));
        return;
    }
    // A link reset drops the reads without a reply: the deadline answers then.
    QTimer::singleShot(kHeldReadTimeoutMs, context, [state] {
        state->finish(false, Traduzir(QStringLiteral("O controlador não respondeu à leitura dos parâmetros.")));
    });
    for (quint16 start : {TController::kParamStart1, TController::kParamStart2}) {
        const int first = start - 5000;
        const quint32 id = c.ReadBlockRaw(start, TController::kParamCount, [state, first](bool ok, const TRegisterValues &v) {
            if (!ok) {
                state->finish(false, Traduzir(QStringLiteral("O controlador não respondeu à leitura dos parâmetros.")));
                return;
            }
            // Slot n takes register 5000 + n; reply words past the store's last parameter are
            // dropped.
            for (int i = 0; i < v.size() && first + i <= store::kParameters; ++i)
                state->values[size_t(first + i)] = v[i];
            if (--state->pending == 0)
                state->finish(true, {});
        });
        if (!id) {
            state->finish(false, c.master().lastError());
            return;
        }
    }
}
