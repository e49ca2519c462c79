/*
 * Turns SIGTERM into a call on the event loop through a socket pair. The handler writes one byte
 * to one end, and a notifier on the other end, parented to the context, drains it and runs the
 * stored action. The pair and the handler are installed on the first call only; later calls swap
 * the notifier, context and action held in one shared receptor.
 */
#include "platform/os/TerminationSignal.h"

#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace os {

namespace {

int tuberia[2] = {-1, -1};

void alRecibir(int)
{
    const char c = 1;
    // Only a write is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t n = ::write(tuberia[1], &c, 1);
}

struct Receptor {
    QPointer<QObject> contexto;
    std::function<void()> accion;
    QSocketNotifier *aviso = nullptr;
};

Receptor &receptor()
{
    static Receptor r;
    return r;
}

}  // namespace

void onTerminationSignal(QObject *context, std::function<void()> action)
{
    Receptor &r = receptor();
    if (tuberia[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tuberia) != 0)
            return;
        ::fcntl(tuberia[1], F_SETFL, O_NONBLOCK);
        struct sigaction sa {};
        sa.sa_handler = alRecibir;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &sa, nullptr);
    }
    // aviso is set to null when the context destroys the notifier, so this delete only sees a live
    // notifier or null.
    delete r.aviso;
    r.contexto = context;
    r.accion = std::move(action);
    r.aviso = new QSocketNotifier(tuberia[0], QSocketNotifier::Read, context);
    QObject::connect(r.aviso, &QObject::destroyed, [] { receptor().aviso = nullptr; });
    QObject::connect(r.aviso, &QSocketNotifier::activated, context, [] {
        char c[16];
        [[maybe_unused]] const ssize_t n = ::read(tuberia[0], c, sizeof c);
        Receptor &q = receptor();
        if (q.contexto && q.accion)
            q.accion();
    });
}

}  // namespace os
