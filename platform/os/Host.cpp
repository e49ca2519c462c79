/*
 * Reports the host name, cut to at most 80 characters.
 */
#include "platform/os/Host.h"

#include <QSysInfo>

namespace os {

QString computerName()
{
    return QSysInfo::machineHostName().left(80);
}

}  // namespace os
