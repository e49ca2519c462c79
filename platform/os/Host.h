#pragma once
// This computer as the operating system names it.
#include <QString>

namespace os {

// The computer's host name, at most 80 characters; empty when the system gives none.
QString computerName();

}  // namespace os
