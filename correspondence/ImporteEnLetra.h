#pragma once
// An amount written in words, in capitals, in Spanish (Idioma 1) or Catalan (2), masculine
// (Genero 1) or feminine (2), for the documents merged from templates.
#include <QString>

// Importe is a currency amount in euros; it is read rounded to cents. Out of range arguments
// (below 0, above 999.999.999.999,99, a language or gender other than 1 or 2) give
// "ERROR EN ARGUMENTOS".
void ImporteEnLetras(int Idioma, int Genero, QString &Resultado, double Importe);
QString ImporteEnLetras(int Idioma, int Genero, double Importe);
