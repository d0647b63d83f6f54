/*
 * Records the window a service serves and announces the binding.
 */
#include "platform/native_service.h"

void NativeService::attach(QWindow *window)
{
    m_window = window;
    emit attached();
}
