#pragma once
// Binds each ribbon command to the opener of its window (core/ names the commands, the
// subsystems hold the openers). Called once at start-up, before the main window is built.
void EnlazaComandos();
