// tessel-sim: a simulated controller on a pseudo-terminal, for tests and demos.

#include "Loaders.h"
#include "Options.h"
#include "PtyServer.h"
#include "Responder.h"

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

using namespace tessel::sim;

int main(int argc, char** argv)
{
    // The parent's id is taken before arming the death signal, so a different parent afterwards
    // shows that the original one exited before prctl could take effect, and the simulator then
    // quits at once.
    const pid_t parent = getppid();
    SimOptions options;
    std::string error;
    // Exit codes: 2 when the options do not parse, 1 when the terminal cannot be opened, and
    // whatever run() returns once the simulator is serving.
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "tessel-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tessel-sim %s\n", TESSEL_VERSION);
        return 0;
    }
    PtyServer::prepareSignals();
    if (options.dieWithParent) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            return 0;
    }

    RegisterMap map;
    buildFromOptions(map, options);
    // The fault policy is built from the parsed options, and the same options feed the raw-session
    // factory, so loader faults and Modbus faults come from one command line.
    Responder responder(map, *options.setup.model, FaultPolicy(options.faults));
    responder.setRawSessionFactory(makeRawSessions(options, map));
    PtyServer server(responder, {options.link, options.recordPath, options.verbose, options.wireBaud, options.faults.delayMs});
    if (!server.open(error)) {
        std::fprintf(stderr, "tessel-sim: %s\n", error.c_str());
        return 1;
    }
    // The client path goes to stdout and is flushed at once, because a parent reading it through a
    // pipe would otherwise wait on a fully buffered stream.
    std::printf("%s\n", server.clientPath().c_str());
    std::fflush(stdout);
    if (options.verbose)
        std::fprintf(stderr, "tessel-sim: %s %u, unit %u, serving\n", std::string(options.setup.model->name).c_str(),
                     unsigned(map.hold(1)), unsigned(map.hold(2)));
    return server.run();
}
