/*
 * Sets LC_NUMERIC alone, for the whole process; other locale categories stay unchanged.
 */
#include "dmx/engine/NumberLocale.h"

#include <clocale>

namespace stagora {

void KeepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

} // namespace stagora
