// scalesim: a label-printing scale simulator for trying the program and for
// the protocol tests. See SimOptions::HelpText().
#include "ScaleSimulator.h"
#include "SerialSide.h"
#include "SimOptions.h"
#include "TcpSide.h"
#include "UdpResponder.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    SimOptions options;
    QString error;
    bool help = false;
    if (!options.Parse(argc, argv, error, help)) {
        fprintf(stderr, "scalesim: %s\nTry scalesim --help.\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (help) {
        fputs(SimOptions::HelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Every thread inherits the blocked signals; only sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    ScaleSimulator simulator(options);
    if (!simulator.Prepare(error)) {
        fprintf(stderr, "scalesim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    TcpSide tcp(simulator);
    SerialSide serial(simulator);
    UdpResponder udp(simulator);
    QString tcpEndpoint, serialPath, udpEndpoint;
    if ((options.tcp && !tcp.Start(options.tcpAddress, options.tcpPort, tcpEndpoint, error))
        || (options.serial && !serial.Start(options.serialDevice, serialPath, error))
        || (options.udp
            && !udp.Start(options.udpAddress, options.udpPort, options.udpAnswerPort, udpEndpoint,
                          error))) {
        fprintf(stderr, "scalesim: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    if (options.tcp)
        printf("tcp %s\n", tcpEndpoint.toLocal8Bit().constData());
    if (options.serial)
        printf("serial %s\n", serialPath.toLocal8Bit().constData());
    if (options.udp)
        printf("udp %s\n", udpEndpoint.toLocal8Bit().constData());
    fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Hold the simulator's lock so no stored file is cut half-way, then leave
    // without unwinding the serving threads.
    simulator.Lock().lock();
    fflush(stdout);
    _exit(0);
}
