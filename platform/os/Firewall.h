#pragma once
// Opening the program's ports in the system firewall. Here the firewall is firewalld
// over the system D-Bus when it runs; otherwise there is nothing to do. Every error is
// ignored: the program must start without administrator rights.
#include <QString>

namespace os {

// firewalld has no per-program rule, so authorising the executable does nothing there.
void authorizeApplication(const QString &ruleName);
void openTcpPort(int port, const QString &ruleName);

}  // namespace os
