#pragma once
// The program's format settings (ui::formats(), platform/ui/Formats.h): Spanish numbers
// and dates, euros.

// Sets the user's locale as the default one (start-up).
void CargaFormatosUsuario();
// The main window's settings, every time it becomes active: "€", two decimals, "," and ".".
void AplicaFormatos();
