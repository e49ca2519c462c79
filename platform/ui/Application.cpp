#include "platform/ui/Application.h"

#include "platform/ui/Interaction.h"

namespace ui {

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

}  // namespace ui
