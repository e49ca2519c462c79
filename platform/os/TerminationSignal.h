#pragma once
// SIGTERM (a desktop logging out or shutting down, a service manager stopping the
// program) turned into an ordinary call on the interface thread, so the program ends
// the way its own exit command ends it.
#include <QObject>
#include <functional>

namespace os {

// From now on SIGTERM runs `action` from the event loop, in `context`'s thread, for as
// long as `context` lives. A later call replaces the action.
void onTerminationSignal(QObject *context, std::function<void()> action);

}  // namespace os
