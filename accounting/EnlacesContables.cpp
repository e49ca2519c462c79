/*
 * Keeps one process-wide set of bindings, built on first call.
 */
#include "accounting/EnlacesContables.h"

EnlacesContables &Enlaces()
{
    static EnlacesContables enlaces;
    return enlaces;
}
