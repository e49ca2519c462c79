#pragma once
// The program's own icon (a folder holding three members), drawn from app/icono.svg.
#include <QIcon>

QIcon IconoPrograma();

// Makes it the icon of the application, so that every window carries it unless it sets
// its own (the main window, child windows, dialogs, message boxes).
void PonIconoPrograma();
