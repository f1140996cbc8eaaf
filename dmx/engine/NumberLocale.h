#pragma once
// Qt sets the C library's locale from the user's when a program starts, and
// with it the decimal sign of strtod and printf. Show files, settings and
// commands always write numbers with ".", so every program puts the numeric
// part of the locale back to "C" once its application object exists.

namespace stagora {

void KeepNumbersInCLocale();

} // namespace stagora
