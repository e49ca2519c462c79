/*
 * Asks firewalld over the system D-Bus to open a TCP port in the default zone; when there is no
 * bus or no firewalld, it does nothing.
 */
#include "platform/os/Firewall.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

namespace os {

namespace {
const char *const kService = "org.fedoraproject.FirewallD1";
}

void authorizeApplication(const QString &) {}

void openTcpPort(int port, const QString &)
{
    // Any exception is caught and ignored, as is the call's reply.
    try {
        QDBusConnection bus = QDBusConnection::systemBus();
        // Checking the service first avoids a D-Bus call to a firewall that is not running.
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(QLatin1String(kService)))
            return;
        QDBusInterface zone(QLatin1String(kService), QStringLiteral("/org/fedoraproject/FirewallD1"),
                            QStringLiteral("org.fedoraproject.FirewallD1.zone"), bus);
        // Empty zone: the default one; timeout 0: until the firewall reloads.
        zone.call(QStringLiteral("addPort"), QString(), QString::number(port), QStringLiteral("tcp"), 0);
    } catch (...) {
    }
}

}  // namespace os
